#include "platform/linux/x11_global_pointer_monitor.h"

#include "platform/linux/x11_connection.h"
#include "platform/typing_key_class.h"

#include <QCursor>
#include <QSocketNotifier>

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace olvu {

X11GlobalPointerMonitor::X11GlobalPointerMonitor(QObject* parent)
    : GlobalPointerMonitor(parent), x11_(std::make_unique<X11Connection>()) {
  if (!x11_->isValid()) return;
  xcb_connection_t* c = x11_->get();
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
  if (!ext || !ext->present) return;
  X11Reply<xcb_input_xi_query_version_reply_t> version(
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
  if (!version || version->major_version < 2) return;
  xinputOpcode_ = ext->major_opcode;
  available_ = true;
  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalPointerMonitor::readEvents);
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
    selectEvents();
  }
  return available_;
}

void X11GlobalPointerMonitor::selectEvents() {
  if (!available_) return;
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
  xcb_input_xi_select_events(c, x11_->root(), 1, &mask.head);
  xcb_flush(c);
}

Qt::KeyboardModifiers X11GlobalPointerMonitor::heldModifiers() {
  // Raw events carry no modifier state; the server's current one is asked for instead.
  xcb_connection_t* c = x11_->get();
  X11Reply<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(c, xcb_query_pointer(c, x11_->root()), nullptr));
  if (!reply) return {};
  Qt::KeyboardModifiers modifiers;
  if (reply->mask & XCB_MOD_MASK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (reply->mask & XCB_MOD_MASK_CONTROL) modifiers |= Qt::ControlModifier;
  if (reply->mask & XCB_MOD_MASK_1) modifiers |= Qt::AltModifier;
  if (reply->mask & XCB_MOD_MASK_4) modifiers |= Qt::MetaModifier;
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
  xcb_connection_t* c = x11_->get();
  bool pressed = false;
  bool moved = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
    if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY && keySymbols_) {
      xcb_key_symbols_free(keySymbols_);
      keySymbols_ = nullptr;
    }
    if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
      const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
      if (generic->extension == xinputOpcode_) {
        switch (generic->event_type) {
        case XCB_INPUT_RAW_BUTTON_PRESS: {
          const auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
          if (raw->detail < 4 || raw->detail > 7) pressed = true;
          if (keysActive_) Q_EMIT rawButtonPressed();
          if (primaryActive_ && raw->detail == 1) Q_EMIT primaryButtonPressed(QCursor::pos());
          break;
        }
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
          const auto* raw = reinterpret_cast<xcb_input_raw_button_release_event_t*>(event);
          if (primaryActive_ && raw->detail == 1) Q_EMIT primaryButtonReleased(QCursor::pos());
          break;
        }
        case XCB_INPUT_RAW_MOTION:
          moved = true;
          break;
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE: {
          if (!keysActive_) break;
          const auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
          const quint32 code = raw->detail;
          const Qt::KeyboardModifiers held = heldModifiers();
          const bool press = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
          // The server's modifier state is read after the fact; a chord typed quickly may be
          // over by then. The held command modifiers are followed on the stream itself.
          const quint32 keysym = keysymOf(code);
          if (commandModifierOf(keysym)) {
            if (press)
              commandKeysHeld_.insert(code);
            else
              commandKeysHeld_.remove(code);
          }
          if (press) {
            Q_EMIT rawKeyPressed(code, held);
            const Qt::KeyboardModifiers streamHeld =
                commandKeysHeld_.isEmpty() ? Qt::KeyboardModifiers() : Qt::ControlModifier;
            if (countsAsTypingKey(keysym, held | streamHeld)) Q_EMIT typingKeyPressed();
          } else
            Q_EMIT rawKeyReleased(code, held);
          break;
        }
        default:
          break;
        }
      }
    }
    std::free(event);
  }
  if (xcb_connection_has_error(c)) notifier_->setEnabled(false);
  // Raw events carry no position; the pointer has not moved since the press in any way that
  // matters for telling inside from outside.
  if (pressed && active_) Q_EMIT buttonPressed(QCursor::pos());
  // Motion read after reporting went off is the tail of what was selected before.
  if (moved && motionActive_) Q_EMIT pointerMoved();
}

} // namespace olvu
