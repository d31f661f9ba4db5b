/*
 * Checks how key and button events for the stack panel become actions such as paste, close or a
 * moved selection. Raw key events depend on a trigger state handed from one event to the next, so
 * they are run as whole sequences and their actions collected. Window keys are tried one at a
 * time, each on a default trigger state, and checked both for the action and for whether the key
 * counts as handled.
 */
#include "features/stack/stack_key_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace olvu {
namespace {

using E = StackKeyEvent;
using A = StackKeyAction;
constexpr quint32 kCtrl = StackPanelControlPasteTriggerState::kLeftControl;
constexpr quint32 kRCtrl = StackPanelControlPasteTriggerState::kRightControl;
constexpr quint32 kShift = 50;
constexpr quint32 kC = 54;

// Feeds a sequence to a fresh trigger and collects the actions.
std::vector<A> run(const std::vector<E>& events, bool armed = true) {
  StackPanelControlPasteTriggerState trigger;
  trigger.isArmed = armed;
  std::vector<A> actions;
  for (const E& event : events) {
    StackKeyOutcome out = handleStackKeyEvent(event, trigger);
    // The handler returns the next state and leaves the one it is given alone. Without this copy
    // every event would meet the starting state, and a release could not know of its press.
    trigger = out.trigger;
    if (out.action != A::None) actions.push_back(out.action);
  }
  return actions;
}

// A paste needs a Control press and its release with no other key or button meanwhile and no Shift
// held from before. Ctrl+C expects no action at all, which also rules out a paste at the press,
// since a tap begins with that same press. The spoiling ends with the release: a tap after Ctrl+C
// gives its one paste.
TEST(StackKeyMapTest, ControlTapPastesOnTheReleaseOnly) {
  const std::vector<A> paste{A::Paste};
  const std::vector<A> none;
  struct Case {
    const char* name;
    std::vector<E> events;
    std::vector<A> expected;
  } cases[] = {
      {"tap", {E::rawPress(kCtrl), E::rawRelease(kCtrl)}, paste},
      {"right tap", {E::rawPress(kRCtrl), E::rawRelease(kRCtrl)}, paste},
      {"held with repeats pastes once",
       {E::rawPress(kCtrl), E::rawPress(kCtrl), E::rawPress(kCtrl), E::rawRelease(kCtrl)},
       paste},
      {"two taps",
       {E::rawPress(kCtrl), E::rawRelease(kCtrl), E::rawPress(kCtrl), E::rawRelease(kCtrl)},
       {A::Paste, A::Paste}},
      {"Ctrl+C",
       {E::rawPress(kCtrl), E::rawPress(kC), E::rawRelease(kC), E::rawRelease(kCtrl)},
       none},
      {"Ctrl then Shift",
       {E::rawPress(kCtrl), E::rawPress(kShift), E::rawRelease(kShift), E::rawRelease(kCtrl)},
       none},
      {"Shift then Ctrl", {E::rawPress(kShift), E::rawPress(kCtrl), E::rawRelease(kCtrl)}, none},
      {"Shift held from before opening",
       {E::rawPress(kCtrl, Qt::ShiftModifier), E::rawRelease(kCtrl)},
       none},
      {"both Control keys",
       {E::rawPress(kCtrl), E::rawPress(kRCtrl), E::rawRelease(kRCtrl), E::rawRelease(kCtrl)},
       none},
      {"with a click", {E::rawPress(kCtrl), E::rawButton(), E::rawRelease(kCtrl)}, none},
      {"with a wheel step", {E::rawPress(kCtrl), E::rawButton(), E::rawRelease(kCtrl)}, none},
      {"release without its press", {E::rawRelease(kCtrl)}, none},
      {"a key after the Ctrl+C spoils nothing later",
       {E::rawPress(kCtrl), E::rawPress(kC), E::rawRelease(kC), E::rawRelease(kCtrl),
        E::rawPress(kCtrl), E::rawRelease(kCtrl)},
       paste},
      {"Qt's own Control key events do nothing", {E::window(Qt::Key_Control)}, none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.events), c.expected) << c.name;
}

// Return and Enter paste only without Shift, Control, Alt or Meta. The keypad flag does not count
// as one of these: Enter with it pastes, Enter with it and Shift does not. Escape closes even with
// Shift, Control and Alt together, while W needs Control and may have Shift too.
TEST(StackKeyMapTest, WindowKeys) {
  struct Case {
    E event;
    bool handled;
    A action;
  } cases[] = {
      {E::window(Qt::Key_Return), true, A::Paste},
      {E::window(Qt::Key_Enter, Qt::KeypadModifier), true, A::Paste},
      {E::window(Qt::Key_Return, Qt::ShiftModifier), false, A::None},
      {E::window(Qt::Key_Return, Qt::ControlModifier), false, A::None},
      {E::window(Qt::Key_Return, Qt::AltModifier), false, A::None},
      {E::window(Qt::Key_Return, Qt::MetaModifier), false, A::None},
      {E::window(Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier), false, A::None},
      {E::window(Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier), false, A::None},
      {E::window(Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier), false, A::None},
      {E::window(Qt::Key_Enter, Qt::KeypadModifier | Qt::MetaModifier), false, A::None},
      {E::window(Qt::Key_Up), true, A::SelectPrevious},
      {E::window(Qt::Key_Down, Qt::KeypadModifier), true, A::SelectNext},
      {E::window(Qt::Key_Down, Qt::ShiftModifier), false, A::None},
      {E::window(Qt::Key_Escape), true, A::Close},
      {E::window(Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), true,
       A::Close},
      {E::window(Qt::Key_W, Qt::ControlModifier), true, A::Close},
      {E::window(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier), true, A::Close},
      {E::window(Qt::Key_W), false, A::None},
      {E::window(Qt::Key_W, Qt::MetaModifier), false, A::None},
  };
  for (const Case& c : cases) {
    StackKeyOutcome out = handleStackKeyEvent(c.event, {});
    // The rows have no names, so a failure prints the key and its modifiers as numbers.
    EXPECT_EQ(out.handled, c.handled) << c.event.key << " " << c.event.modifiers.toInt();
    EXPECT_EQ(out.action, c.action) << c.event.key << " " << c.event.modifiers.toInt();
  }
}

} // namespace
} // namespace olvu
