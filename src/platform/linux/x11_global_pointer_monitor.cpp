#include "platform/linux/x11_global_pointer_monitor.h"

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_pointer_reader.h"
#include "platform/pointer_motion_check.h"
#include "platform/typing_key_class.h"

#include <QSocketNotifier>

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace olvu {

namespace {

std::chrono::milliseconds sinceStart() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// Whether request `a` was handled no earlier than request `b`, on the 32-bit numbers that wrap.
bool notBefore(quint32 a, quint32 b) {
  return qint32(a - b) >= 0;
}

} // namespace

X11GlobalPointerMonitor::X11GlobalPointerMonitor(QObject* parent)
    : GlobalPointerMonitor(parent), x11_(std::make_unique<X11Connection>()) {
  if (!x11_->isValid()) return;
  xcb_connection_t* c = x11_->get();
  pointer_ = std::make_unique<X11PointerReader>(c, x11_->root());
  pointer_->setOnRead([this](const X11PointerRead& read) { judgeMotion(read); });
  pointer_->setOnSent([this] { readSoon(); });
  motionCheck_.setSingleShot(true);
  connect(&motionCheck_, &QTimer::timeout, this, &X11GlobalPointerMonitor::checkPointer);
  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalPointerMonitor::readEvents);
  // Known from the start: the first reader of the position need not wait. Its answer is taken
  // from the event loop, as whatever the waits below read off the socket.
  pointer_->ask();
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
  if (!ext || !ext->present) return;
  X11Reply<xcb_input_xi_query_version_reply_t> version(
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
  if (!version || version->major_version < 2) return;
  xinputOpcode_ = ext->major_opcode;
  available_ = true;
}

X11GlobalPointerMonitor::~X11GlobalPointerMonitor() {
  if (keySymbols_) xcb_key_symbols_free(keySymbols_);
}

void X11GlobalPointerMonitor::setActive(bool active) {
  if (active_ == active) return;
  if (active && available_) {
    // Presses the server sent before now happened before whatever turns reporting on (a
    // panel that just came up; the status menu's click that asked for it, say): the primary
    // button's or the keys' reporting selects them all along, and a busy machine reads them
    // late. They are read now, as what they were, not as clicks outside the new panel. The
    // reply comes after every event the server sent before it.
    xcb_connection_t* c = x11_->get();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    readEvents();
  }
  active_ = active;
  selectEvents();
}

void X11GlobalPointerMonitor::setKeyReportingActive(bool active) {
  if (keysActive_ == active) return;
  keysActive_ = active;
  selectEvents();
}

void X11GlobalPointerMonitor::setPrimaryButtonReportingActive(bool active) {
  if (primaryActive_ == active) return;
  primaryActive_ = active;
  selectEvents();
}

bool X11GlobalPointerMonitor::setMotionReportingActive(bool active) {
  if (motionActive_ != active) {
    motionActive_ = active;
    const quint32 selected = selectEvents();
    if (active) motionSelectedSequence_ = selected;
    motionCheck_.stop();
    // The first check at once: the position the watcher last read against the one now.
    if (active && available_) pointer_->ask();
  }
  return available_;
}

std::optional<QPointF> X11GlobalPointerMonitor::latestPointerPosition() {
  if (!pointer_) return std::nullopt;
  pointer_->ask();
  return pointer_->latest();
}

std::optional<QPointF>
X11GlobalPointerMonitor::pointerPositionWithin(std::chrono::milliseconds longest) {
  if (!pointer_) return std::nullopt;
  const std::optional<QPointF> position = pointer_->readWithin(longest);
  return position;
}

void X11GlobalPointerMonitor::readSoon() {
  // What the connection read off the socket while sending or waiting is in memory: the socket
  // no longer announces it.
  if (std::exchange(readScheduled_, true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        readScheduled_ = false;
        readEvents();
      },
      Qt::QueuedConnection);
}

void X11GlobalPointerMonitor::checkPointer() {
  if (motionActive_ && pointer_) pointer_->ask();
}

void X11GlobalPointerMonitor::judgeMotion(const X11PointerRead& read) {
  const std::optional<QPointF> previous = std::exchange(lastRead_, read.position);
  const quint32 previousSequence = std::exchange(lastReadSequence_, read.sequence);
  if (!motionActive_) return;
  // Raw motion handled after the read before counts; a read before raw motion was selected
  // cannot tell.
  using PointerMotionCheck::RawMotion;
  const bool watched = previous && notBefore(previousSequence, motionSelectedSequence_);
  const bool rawBetween = rawMotionSequence_ && notBefore(*rawMotionSequence_, previousSequence);
  const RawMotion raw =
      !watched ? RawMotion::unknown : (rawBetween ? RawMotion::seen : RawMotion::none);
  const PointerMotionCheck::Verdict verdict =
      PointerMotionCheck::judge(previous, read.position, raw, unreportedMotionAt_, sinceStart());
  unreportedMotionAt_ = verdict.unreportedAt;
  motionCheck_.start(verdict.nextCheck);
  // Motion after this read: the position that follows it is asked for.
  if (rawMotionSequence_ && notBefore(*rawMotionSequence_, read.sequence)) pointer_->ask();
  if (verdict.moved) Q_EMIT pointerMoved();
}

quint32 X11GlobalPointerMonitor::selectEvents() {
  if (!available_) return 0;
  xcb_connection_t* c = x11_->get();
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } mask{};
  mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
  mask.head.mask_len = 1;
  if (active_ || keysActive_ || primaryActive_)
    mask.mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
  if (primaryActive_) mask.mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
  if (motionActive_) mask.mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
  if (keysActive_)
    mask.mask |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
  const xcb_void_cookie_t selected = xcb_input_xi_select_events(c, x11_->root(), 1, &mask.head);
  xcb_flush(c);
  readSoon();
  return selected.sequence;
}

Qt::KeyboardModifiers X11GlobalPointerMonitor::modifiersOf(quint16 mask) {
  Qt::KeyboardModifiers modifiers;
  if (mask & XCB_MOD_MASK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (mask & XCB_MOD_MASK_CONTROL) modifiers |= Qt::ControlModifier;
  if (mask & XCB_MOD_MASK_1) modifiers |= Qt::AltModifier;
  if (mask & XCB_MOD_MASK_4) modifiers |= Qt::MetaModifier;
  return modifiers;
}

Qt::KeyboardModifiers X11GlobalPointerMonitor::commandModifierOf(quint32 keysym) {
  switch (keysym) {
  case 0xffe3: // Control_L
  case 0xffe4: // Control_R
    return Qt::ControlModifier;
  case 0xffe7: // Meta_L
  case 0xffe8: // Meta_R
  case 0xffe9: // Alt_L
  case 0xffea: // Alt_R
    return Qt::AltModifier;
  case 0xffeb: // Super_L
  case 0xffec: // Super_R
    return Qt::MetaModifier;
  default:
    return {};
  }
}

quint32 X11GlobalPointerMonitor::keysymOf(quint32 keyCode) {
  // The keymap as the server has it now; read again after a mapping change.
  if (!keySymbols_) keySymbols_ = xcb_key_symbols_alloc(x11_->get());
  return keySymbols_ ? xcb_key_symbols_get_keysym(keySymbols_, xcb_keycode_t(keyCode), 0) : 0;
}

void X11GlobalPointerMonitor::readEvents() {
  if (!pointer_) return;
  xcb_connection_t* c = x11_->get();
  bool pressed = false;
  bool moved = false;
  // Taking an answer may read events off the socket, and reading events may read answers: both
  // until neither brings anything, the last round reading nothing more off the socket, so
  // nothing is left in memory that the socket would not announce.
  for (bool any = true; any;) {
    any = pointer_->take();
    any = readQueuedEvents(true, pressed, moved) || any;
    any = pointer_->take() || any;
    any = readQueuedEvents(false, pressed, moved) || any;
  }
  if (xcb_connection_has_error(c)) {
    notifier_->setEnabled(false);
    return;
  }
  // Raw events carry no position; the pointer has not moved since the press in any way that
  // matters for telling inside from outside.
  if (pressed && active_)
    pointer_->askThen([this](const X11PointerRead& read) {
      if (active_) Q_EMIT buttonPressed(read.position);
    });
  // Motion is reported once the position after it is known. Motion read after reporting went
  // off is the tail of what was selected before.
  if (moved && motionActive_) pointer_->ask();
}

bool X11GlobalPointerMonitor::readQueuedEvents(bool fromSocket, bool& pressed, bool& moved) {
  xcb_connection_t* c = x11_->get();
  bool any = false;
  while (xcb_generic_event_t* event =
             fromSocket ? xcb_poll_for_event(c) : xcb_poll_for_queued_event(c)) {
    any = true;
    if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY && keySymbols_) {
      xcb_key_symbols_free(keySymbols_);
      keySymbols_ = nullptr;
    }
    if ((event->response_type & 0x7f) == XCB_GE_GENERIC &&
        reinterpret_cast<xcb_ge_generic_event_t*>(event)->extension == xinputOpcode_)
      readInputEvent(event, pressed, moved);
    std::free(event);
  }
  return any;
}

void X11GlobalPointerMonitor::readInputEvent(xcb_generic_event_t* event, bool& pressed,
                                             bool& moved) {
  const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
  switch (generic->event_type) {
  case XCB_INPUT_RAW_BUTTON_PRESS: {
    const auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
    if (raw->detail < 4 || raw->detail > 7) pressed = true;
    if (keysActive_)
      pointer_->after([this] {
        if (keysActive_) Q_EMIT rawButtonPressed();
      });
    if (primaryActive_ && raw->detail == 1)
      pointer_->askThen([this](const X11PointerRead& read) {
        if (primaryActive_) Q_EMIT primaryButtonPressed(read.position);
      });
    break;
  }
  case XCB_INPUT_RAW_BUTTON_RELEASE: {
    const auto* raw = reinterpret_cast<xcb_input_raw_button_release_event_t*>(event);
    if (primaryActive_ && raw->detail == 1)
      pointer_->askThen([this](const X11PointerRead& read) {
        if (primaryActive_) Q_EMIT primaryButtonReleased(read.position);
      });
    break;
  }
  case XCB_INPUT_RAW_MOTION:
    moved = true;
    rawMotionSequence_ = reinterpret_cast<xcb_input_raw_motion_event_t*>(event)->full_sequence;
    break;
  case XCB_INPUT_RAW_KEY_PRESS:
  case XCB_INPUT_RAW_KEY_RELEASE:
    if (keysActive_)
      readKey(reinterpret_cast<xcb_input_raw_key_press_event_t*>(event)->detail,
              generic->event_type == XCB_INPUT_RAW_KEY_PRESS);
    break;
  default:
    break;
  }
}

void X11GlobalPointerMonitor::readKey(quint32 code, bool press) {
  // The server's modifier state is read after the fact (raw events carry none); a chord typed
  // quickly may be over by then. The held command modifiers are followed on the stream itself.
  const quint32 keysym = keysymOf(code);
  if (commandModifierOf(keysym)) {
    if (press)
      commandKeysHeld_.insert(code);
    else
      commandKeysHeld_.remove(code);
  }
  const Qt::KeyboardModifiers streamHeld =
      commandKeysHeld_.isEmpty() ? Qt::KeyboardModifiers() : Qt::ControlModifier;
  pointer_->askThen([this, code, press, keysym, streamHeld](const X11PointerRead& read) {
    if (!keysActive_) return;
    const Qt::KeyboardModifiers held = modifiersOf(read.mask);
    if (!press) {
      Q_EMIT rawKeyReleased(code, held);
      return;
    }
    Q_EMIT rawKeyPressed(code, held);
    if (countsAsTypingKey(keysym, held | streamHeld)) Q_EMIT typingKeyPressed();
  });
}

} // namespace olvu
