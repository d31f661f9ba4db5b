/*
 * Works out what one key or button event means for the stack panel and what tap state follows from
 * it. Raw events can change the tap state and yield at most a paste; window events hand it back
 * unchanged and are matched against a few keys. The caller has to keep the returned trigger and
 * pass it with the next event, since a tap spans a press and a release.
 */
#include "features/stack/stack_key_map.h"

namespace olvu {
namespace {

constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

StackKeyOutcome rawOutcome(const StackKeyEvent& event, StackPanelControlPasteTriggerState t) {
  StackKeyOutcome out;
  switch (event.type) {
  case StackKeyEvent::Type::ButtonPress:
    // A click during the hold ends the tap, so Ctrl+click does not paste on release.
    t.tapKey.reset();
    break;
  case StackKeyEvent::Type::KeyPress: {
    const bool isControl = t.controlKeyCodes.contains(event.keyCode);
    // Leaves before the checks below: the key is already in heldKeys, so a repeat would not count
    // as alone and would cancel its own tap.
    if (t.tapKey == event.keyCode) break; // auto-repeat of the held Control key
    bool controlHeld = false;
    for (quint32 code : std::as_const(t.heldKeys))
      controlHeld = controlHeld || t.controlKeyCodes.contains(code);
    if (!controlHeld) t.isArmed = true;
    const bool alone =
        t.heldKeys.isEmpty() &&
        !(event.modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isControl && alone && t.isArmed)
      t.tapKey = event.keyCode;
    else
      t.tapKey.reset();
    t.heldKeys.insert(event.keyCode);
    break;
  }
  case StackKeyEvent::Type::KeyRelease:
    t.heldKeys.remove(event.keyCode);
    // Press 37, release 37 pastes. Press 37, press 54, release 37 does not, because the second
    // press cleared tapKey.
    if (t.tapKey && *t.tapKey == event.keyCode) {
      t.tapKey.reset();
      t.isArmed = false;
      out.action = StackKeyAction::Paste;
    }
    break;
  }
  out.trigger = std::move(t);
  return out;
}

} // namespace

StackKeyOutcome handleStackKeyEvent(const StackKeyEvent& event,
                                    const StackPanelControlPasteTriggerState& trigger) {
  if (event.source == StackKeyEvent::Source::Raw) return rawOutcome(event, trigger);
  StackKeyOutcome out{false, StackKeyAction::None, trigger};
  if (event.type != StackKeyEvent::Type::KeyPress) return out;
  const bool plain = !(event.modifiers & kCommandModifiers);
  auto take = [&out](StackKeyAction action) {
    out.handled = true;
    out.action = action;
    return out;
  };
  if ((event.key == Qt::Key_Return || event.key == Qt::Key_Enter) && plain)
    return take(StackKeyAction::Paste);
  if (event.key == Qt::Key_Up && plain) return take(StackKeyAction::SelectPrevious);
  if (event.key == Qt::Key_Down && plain) return take(StackKeyAction::SelectNext);
  if (event.key == Qt::Key_Escape) return take(StackKeyAction::Close);
  if (event.key == Qt::Key_W && (event.modifiers & Qt::ControlModifier))
    return take(StackKeyAction::Close);
  return out;
}

} // namespace olvu
