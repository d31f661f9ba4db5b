#include "platform/linux/x11_hot_key_worker.h"

#include "platform/system_log.h"

#include <QSocketNotifier>

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// The XKB header names a structure field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace olvu {

namespace {
// The eight modifier bits of a key event's state (the rest are pointer buttons).
constexpr quint16 kModifierBits = 0xFF;
} // namespace

X11HotKeyWorker::X11HotKeyWorker(std::shared_ptr<X11HotKeyQueue> queue)
    : queue_(std::move(queue)) {}

X11HotKeyWorker::~X11HotKeyWorker() {
  delete notifier_;
  if (keySymbols_) xcb_key_symbols_free(keySymbols_);
}

void X11HotKeyWorker::start() {
  x11_ = std::make_unique<X11Connection>();
  if (!x11_->isValid()) {
    SystemLog::warning(QStringLiteral("hotkeys"),
                       QStringLiteral("No X display; global hot keys are not registered"));
    return;
  }
  connection_ = x11_->get();
  root_ = x11_->root();

  // XKB tells of a new keyboard or keymap; the core MappingNotify comes without asking.
  X11Reply<xcb_xkb_use_extension_reply_t> xkb(xcb_xkb_use_extension_reply(
      connection_, xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
      nullptr));
  const xcb_query_extension_reply_t* xkbData = xcb_get_extension_data(connection_, &xcb_xkb_id);
  if (xkb && xkb->supported && xkbData && xkbData->present) {
    xkbFirstEvent_ = xkbData->first_event;
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(connection_, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0xFF, 0xFF,
                          nullptr);
  }
  readKeyboard();
  watchRawKeys();
  xcb_flush(connection_);

  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, &X11HotKeyWorker::processEvents);
  drain();
}

void X11HotKeyWorker::watchRawKeys() {
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection_, &xcb_input_id);
  if (!input || !input->present) return;
  // From version 2.1 the server sends raw events to every client that asks, grabs or not.
  X11Reply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
      connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
  if (!version || version->major_version < 2 ||
      (version->major_version == 2 && version->minor_version < 1))
    return;
  xinputOpcode_ = input->major_opcode;
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
         XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
  xcb_input_xi_select_events(connection_, root_, 1, &mask.head);
}

void X11HotKeyWorker::readKeyboard() {
  if (keySymbols_) xcb_key_symbols_free(keySymbols_);
  keySymbols_ = xcb_key_symbols_alloc(connection_);
  std::array<QList<quint32>, 8> keysyms;
  X11Reply<xcb_get_modifier_mapping_reply_t> map(
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
  if (map && keySymbols_) {
    const int perModifier = map->keycodes_per_modifier;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(map.get());
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int i = 0; i < perModifier; ++i) {
        const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
        if (keycode == 0) continue;
        for (int column = 0; column < 4; ++column) {
          const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(keySymbols_, keycode, column);
          if (keysym != XCB_NO_SYMBOL) keysyms[modifier].append(keysym);
        }
      }
    }
  }
  modifiers_ = X11GrabModifiers::fromModifierMap(keysyms);
}

void X11HotKeyWorker::drain() {
  QList<X11HotKeyCommand> commands;
  {
    std::lock_guard lock(queue_->mutex);
    commands.swap(queue_->commands);
    queue_->drainPosted = false;
  }
  if (!connection_) return;
  QList<Registration> batch;
  for (const X11HotKeyCommand& command : commands) {
    if (command.kind == X11HotKeyCommand::Kind::UnregisterAll) {
      // Grabs asked for before the unregistration belong to a round nobody waits for.
      batch.clear();
      xcb_ungrab_key(connection_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
      registrations_.clear();
    } else {
      batch.append({command.generation, command.id, command.keysym, command.modifierFlags, {}, 0});
    }
  }
  grab(std::move(batch));
  xcb_flush(connection_);
  processEvents();
}

void X11HotKeyWorker::settle() {
  if (!connection_) return;
  sync();
  processEvents();
  drain();
  sync();
  // Events the last round trip read are in xcb's queue only: handled now, not at the next.
  processEvents();
}

void X11HotKeyWorker::sync() {
  if (!connection_) return;
  X11Reply<xcb_get_input_focus_reply_t> reply(
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

QList<xcb_keycode_t> X11HotKeyWorker::keycodesFor(quint32 keysym) const {
  QList<xcb_keycode_t> result;
  xcb_keycode_t* keycodes =
      keySymbols_ ? xcb_key_symbols_get_keycode(keySymbols_, keysym) : nullptr;
  for (xcb_keycode_t* k = keycodes; k && *k != XCB_NO_SYMBOL; ++k) {
    if (!result.contains(*k)) result.append(*k);
  }
  std::free(keycodes);
  return result;
}

QSet<QPair<xcb_keycode_t, quint16>> X11HotKeyWorker::grabsOf(const Registration& registration,
                                                             const X11GrabModifiers& modifiers) {
  QSet<QPair<xcb_keycode_t, quint16>> grabs;
  for (xcb_keycode_t keycode : registration.keycodes) {
    for (quint16 variant : modifiers.grabVariants(registration.mask))
      grabs.insert({keycode, variant});
  }
  return grabs;
}

void X11HotKeyWorker::grab(QList<Registration> registrations) {
  struct Asked {
    Registration registration;
    QList<xcb_void_cookie_t> cookies;
  };
  QList<Asked> asked;
  for (Registration& registration : registrations) {
    registration.keycodes = keycodesFor(registration.keysym);
    if (registration.keycodes.isEmpty()) {
      Q_EMIT grabFailed(registration.generation, registration.id, true);
      continue;
    }
    registration.mask = modifiers_.maskFor(registration.modifierFlags);
    Asked entry{registration, {}};
    // Both modes asynchronous: the keyboard and pointer never freeze while a grab is active.
    for (const auto& [keycode, variant] : grabsOf(registration, modifiers_)) {
      entry.cookies.append(xcb_grab_key_checked(connection_, 0, root_, variant, keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    asked.append(std::move(entry));
  }
  xcb_flush(connection_);
  for (Asked& entry : asked) {
    bool refused = false;
    for (const xcb_void_cookie_t cookie : entry.cookies) {
      if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        refused = true;
        std::free(error);
      }
    }
    if (refused) {
      // Another client holds at least one variant: none of this combination stays grabbed.
      ungrab(grabsOf(entry.registration, modifiers_));
      Q_EMIT grabFailed(entry.registration.generation, entry.registration.id, false);
    } else {
      registrations_.append(entry.registration);
      Q_EMIT grabbed(entry.registration.generation, entry.registration.id);
    }
  }
}

void X11HotKeyWorker::ungrab(const QSet<QPair<xcb_keycode_t, quint16>>& grabs) {
  for (const auto& [keycode, variant] : grabs)
    xcb_ungrab_key(connection_, keycode, root_, variant);
}

void X11HotKeyWorker::regrabAll() {
  const X11GrabModifiers before = modifiers_;
  readKeyboard();
  // A new keyboard often brings the same keymap (another device typed): grabs that stay the
  // same are left alone, so no press falls into a gap between an ungrab and a grab.
  QSet<QPair<xcb_keycode_t, quint16>> released;
  QList<Registration> kept, changed;
  for (const Registration& registration : std::as_const(registrations_)) {
    const auto held = grabsOf(registration, before);
    Registration fresh = registration;
    fresh.keycodes = keycodesFor(registration.keysym);
    fresh.mask = modifiers_.maskFor(registration.modifierFlags);
    if (grabsOf(fresh, modifiers_) == held) {
      kept.append(registration);
    } else {
      changed.append(fresh);
      released.unite(held);
    }
  }
  if (changed.isEmpty()) return;
  registrations_ = kept;
  grab(changed);
  // What the new grabs hold again is not released.
  for (const Registration& registration : std::as_const(registrations_))
    released.subtract(grabsOf(registration, modifiers_));
  ungrab(released);
  xcb_flush(connection_);
}

void X11HotKeyWorker::processEvents() {
  if (!connection_) return;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      handleEvent(event);
      std::free(event);
    }
    // A keymap change comes as several notices; one new round of grabs answers them all.
    if (!mappingChanged_) break;
    mappingChanged_ = false;
    // The grabs' replies are waited for: a press read from the socket meanwhile lands in
    // xcb's queue, where the socket notifier never sees it. The loop reads it now, else it
    // would wait for the next event to come.
    regrabAll();
  }
  if (xcb_connection_has_error(connection_)) {
    SystemLog::warning(QStringLiteral("hotkeys"), QStringLiteral("X connection lost"));
    notifier_->setEnabled(false);
  }
}

void X11HotKeyWorker::handleEvent(xcb_generic_event_t* event) {
  const uint8_t kind = event->response_type & 0x7f;
  // While a grab of ours holds the keyboard its keys come here as core events, and not raw.
  if (kind == XCB_KEY_RELEASE) {
    const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
    keyRuns_.keyReleased(release->detail, release->time);
    return;
  }
  if (kind == XCB_KEY_PRESS) {
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    keyRuns_.keyPressed(press->detail, press->time);
    const quint16 state = press->state & kModifierBits & ~modifiers_.lockMask();
    for (const Registration& registration : std::as_const(registrations_)) {
      if (registration.mask == state && registration.keycodes.contains(press->detail)) {
        const std::optional<qint32> again = keyRuns_.combinationPressed(registration.id);
        Q_EMIT pressed(registration.generation, registration.id, press->time, again.value_or(-1));
        return;
      }
    }
    return;
  }
  if (kind == XCB_GE_GENERIC && xinputOpcode_ != 0) {
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != xinputOpcode_) return;
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
    if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS)
      keyRuns_.keyPressed(raw->detail, raw->time);
    else if (generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)
      keyRuns_.keyReleased(raw->detail, raw->time);
    return;
  }
  if (kind == XCB_MAPPING_NOTIFY) {
    const auto* notify = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
    if (notify->request != XCB_MAPPING_POINTER) mappingChanged_ = true;
    return;
  }
  if (xkbFirstEvent_ != 0 && kind == xkbFirstEvent_) {
    // Every XKB event shares one event code; its own type is the second byte.
    const uint8_t xkbType = reinterpret_cast<const uint8_t*>(event)[1];
    if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
      mappingChanged_ = true;
  }
}

} // namespace olvu
