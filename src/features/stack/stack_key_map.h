#pragma once

#include <QSet>
#include <Qt>

#include <optional>

namespace olvu {

// One input event as the stack panel's key map sees it. Window events are the Qt key events
// of the panel while it has the keyboard; raw events come from the desktop-wide input
// monitor while the panel is open, whichever window has the focus (Olvu's own included), and
// carry X key codes only.
struct StackKeyEvent {
  enum class Source { Window, Raw };
  enum class Type { KeyPress, KeyRelease, ButtonPress };

  Source source = Source::Window;
  Type type = Type::KeyPress;
  // Qt::Key of a window event.
  int key = 0;
  // X key code of a raw key event.
  quint32 keyCode = 0;
  // The modifiers held besides the event's own key.
  Qt::KeyboardModifiers modifiers;

  static StackKeyEvent window(int key, Qt::KeyboardModifiers modifiers = {}) {
    return {Source::Window, Type::KeyPress, key, 0, modifiers};
  }
  static StackKeyEvent rawPress(quint32 keyCode, Qt::KeyboardModifiers modifiers = {}) {
    return {Source::Raw, Type::KeyPress, 0, keyCode, modifiers};
  }
  static StackKeyEvent rawRelease(quint32 keyCode, Qt::KeyboardModifiers modifiers = {}) {
    return {Source::Raw, Type::KeyRelease, 0, keyCode, modifiers};
  }
  static StackKeyEvent rawButton() { return {Source::Raw, Type::ButtonPress, 0, 0, {}}; }
};

// The physical Control keys' tap that pastes the selected row. A tap is a Control press made
// alone while the panel is open, released before any other key or button (wheel included)
// went down; it pastes on the release, so Ctrl shortcuts typed in other applications never
// paste. `isArmed` is cleared by each paste and set again once Control is up.
struct StackPanelControlPasteTriggerState {
  // Control_L and Control_R under the evdev key map.
  static constexpr quint32 kLeftControl = 37;
  static constexpr quint32 kRightControl = 105;

  bool isArmed = true;
  QSet<quint32> controlKeyCodes{kLeftControl, kRightControl};
  // The Control key of the tap in progress.
  std::optional<quint32> tapKey;
  // Raw keys that went down while the panel was open and are still held.
  QSet<quint32> heldKeys;

  // Forgets the keys and the tap, as at each opening and closing of the panel.
  void reset() {
    isArmed = true;
    tapKey.reset();
    heldKeys.clear();
  }
};

enum class StackKeyAction { None, Paste, SelectPrevious, SelectNext, Close };

struct StackKeyOutcome {
  // The window event is consumed (raw events cannot be).
  bool handled = false;
  StackKeyAction action = StackKeyAction::None;
  StackPanelControlPasteTriggerState trigger;
};

// The stack panel's key map: a Control tap pastes; Return or keypad Enter without Shift,
// Super, Alt or Ctrl pastes; Up and Down without them move the selection; Escape with any
// modifiers, and Ctrl+W with any others, close. Pure: the trigger's next state is returned.
StackKeyOutcome handleStackKeyEvent(const StackKeyEvent& event,
                                    const StackPanelControlPasteTriggerState& trigger);

} // namespace olvu
