/*
 * Checks which key combinations a hot key manager asks a desktop to grab, what it does when one is
 * refused, and which presses reach its callbacks. A harness joins the manager to a fake desktop
 * and a manual clock, and turns callbacks and failure signals into lists of text that the tests
 * compare. Combinations are registered as a list, and the position in that list sets both the id,
 * counted from 1, and the action. Presses then go in through the fake desktop, at times the test
 * sets by moving the clock.
 */
#include "foundation/manual_clock.h"
#include "model/hot_key_option.h"
#include "platform/fake/fake_global_hot_keys.h"
#include "quickpaste/commands/global_hot_key_manager.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Call = FakeGlobalHotKeys::Call;
using Action = GlobalHotKeyAction;
// Registration takes one set of modifier bits, while the desktop is asked and pressed with
// another. Each pair below must stand for the same keys, because the tests register with the first
// and press with the second.
constexpr quint32 kCmdShift = HotKeyModifierBit::kCommand | HotKeyModifierBit::kShift;
constexpr quint32 kCtrlOpt = HotKeyModifierBit::kControl | HotKeyModifierBit::kOption;
constexpr quint32 kCmdShiftFlags = ShortcutModifierFlag::kCommand | ShortcutModifierFlag::kShift;
constexpr quint32 kCtrlOptFlags = ShortcutModifierFlag::kControl | ShortcutModifierFlag::kOption;
constexpr quint32 kV = 9, kD = 2, kLetterL = 37;

// A manager over the fake desktop whose callbacks write what fired into `fired`.
struct ManagerHarness {
  ManagerHarness() {
    // The source text carries the hot key id, so a log entry such as "quickPaste carbon id=1" also
    // shows which registration fired.
    manager.onQuickPaste = [this](const QString& source) { fired << "quickPaste " + source; };
    manager.onFullscreenClipboard = [this] { fired << "fullscreenClipboard"; };
    manager.onStack = [this] { fired << "stack"; };
    manager.onScreenshot = [this] { fired << "screenshot"; };
    manager.onNote = [this] { fired << "note"; };
    manager.onRecentApplications = [this] { fired << "recentApplications"; };
    manager.onQuickPasteLock = [this] { fired << "quickPasteLock"; };
    // A refusal becomes one line of action, key label and reason, such as "stack ⌃⌥D duplicate".
    QObject::connect(&manager, &GlobalHotKeyManager::registrationFailed,
                     [this](Action action, const QString& label, HotKeyRegistrationFailure reason) {
                       failures << globalHotKeyActionName(action) + " " + label + " " +
                                       hotKeyRegistrationFailureName(reason);
                     });
  }
  // Position i gets kGlobalHotKeyActions[i], so a list of three registers quick paste, full-screen
  // clipboard and stack, in that order. Unregistering comes first because it restarts the ids at 1
  // and takes the event handler away; installing the handler before it would leave presses
  // unheard.
  void registerAll(QList<std::pair<quint32, quint32>> combinations) {
    manager.unregisterHotKeys();
    manager.installEventHandlerIfNeeded();
    for (int i = 0; i < combinations.size(); ++i)
      manager.registerCarbonHotKey(combinations[i].first, combinations[i].second,
                                   kGlobalHotKeyActions[i]);
  }

  // The clock and the desktop are declared before the manager because it is built from them and
  // must not outlive them.
  ManualClock clock;
  FakeGlobalHotKeys desktop;
  GlobalHotKeyManager manager{&desktop, clock};
  QStringList fired;
  QStringList failures;
};

TEST(GlobalHotKeyManagerTest, PressesWithinAQuarterSecondOfTheSameActionAreDropped) {
  // `after`: when the press is handled; `serverTime`: when the display server saw it (0:
  // unknown); `againAfterLetGo`: how soon after the same keys were all let go they went down
  // again (-1: not straight after a press of the same combination).
  struct Step {
    // Counted from the press before, not from the start: the loop moves the clock by this much
    // before each press.
    std::chrono::milliseconds after;
    quint32 keyCode, flags;
    quint32 serverTime = 0;
    qint32 againAfterLetGo = -1;
  };
  struct Case {
    const char* name;
    QList<Step> presses;
    QStringList fired;
  };
  // In the wrapped row the difference is taken in 32 bits: 0x10 minus 0xffffffa0 is 0x70, or 112
  // ms. In the let-go rows a gap of 250 ms is still dropped and one of 300 ms is accepted. In the
  // three-press row the last press lies 920 ms after the accepted one and is dropped all the same,
  // since its keys were up for just 110 ms after a press that was itself dropped.
  const Case cases[] = {
      {"0.2 s apart",
       {{0ms, kV, kCmdShiftFlags}, {200ms, kV, kCmdShiftFlags}},
       {"quickPaste carbon id=1"}},
      {"0.3 s apart",
       {{0ms, kV, kCmdShiftFlags}, {300ms, kV, kCmdShiftFlags}},
       {"quickPaste carbon id=1", "quickPaste carbon id=1"}},
      {"two actions 0.1 s apart",
       {{0ms, kV, kCmdShiftFlags}, {100ms, kD, kCtrlOptFlags}},
       {"quickPaste carbon id=1", "stack"}},
      // A dropped press leaves the time alone: 0.2 + 0.2 s is 0.4 s after the accepted one.
      {"held key",
       {{0ms, kV, kCmdShiftFlags}, {200ms, kV, kCmdShiftFlags}, {200ms, kV, kCmdShiftFlags}},
       {"quickPaste carbon id=1", "quickPaste carbon id=1"}},
      // The panel the first press showed held the GUI thread: the second press of a double
      // press is handled 0.4 s later, but went down 0.1 s after the first.
      {"pressed 0.1 s apart, handled 0.4 s apart",
       {{0ms, kV, kCmdShiftFlags, 5000}, {400ms, kV, kCmdShiftFlags, 5100}},
       {"quickPaste carbon id=1"}},
      {"pressed 0.3 s apart, handled together",
       {{0ms, kV, kCmdShiftFlags, 5000}, {10ms, kV, kCmdShiftFlags, 5300}},
       {"quickPaste carbon id=1", "quickPaste carbon id=1"}},
      {"server clock wrapped",
       {{0ms, kV, kCmdShiftFlags, 0xffffffa0}, {100ms, kV, kCmdShiftFlags, 0x10}},
       {"quickPaste carbon id=1"}},
      // The whole combination pressed twice, modifiers let go between: its presses lie 0.46 s
      // apart, its keys were up for 0.11 s.
      {"combination pressed again 0.11 s after it was let go",
       {{0ms, kV, kCmdShiftFlags, 5000}, {460ms, kV, kCmdShiftFlags, 5460, 110}},
       {"quickPaste carbon id=1"}},
      {"combination pressed again 0.25 s after it was let go",
       {{0ms, kV, kCmdShiftFlags, 5000}, {800ms, kV, kCmdShiftFlags, 5800, 250}},
       {"quickPaste carbon id=1"}},
      {"combination pressed again 0.3 s after it was let go",
       {{0ms, kV, kCmdShiftFlags, 5000}, {700ms, kV, kCmdShiftFlags, 5700, 300}},
       {"quickPaste carbon id=1", "quickPaste carbon id=1"}},
      // A third press right after the dropped second is of the same double press.
      {"combination pressed three times in a row",
       {{0ms, kV, kCmdShiftFlags, 5000},
        {460ms, kV, kCmdShiftFlags, 5460, 110},
        {460ms, kV, kCmdShiftFlags, 5920, 110}},
       {"quickPaste carbon id=1"}},
      // A server time before the last accepted one says nothing: the handled times decide.
      {"server time went back",
       {{0ms, kV, kCmdShiftFlags, 90000}, {300ms, kV, kCmdShiftFlags, 1000}},
       {"quickPaste carbon id=1", "quickPaste carbon id=1"}},
  };
  for (const Case& c : cases) {
    // A new harness for each case, so the time of the last accepted press does not carry over.
    ManagerHarness h;
    // The combination with key code 3 is never pressed here. It fills the second position, so that
    // kD comes third and fires the stack action.
    h.registerAll({{kV, kCmdShift}, {3, kCtrlOpt}, {kD, kCtrlOpt}});
    for (const Step& step : c.presses) {
      h.clock.advance(step.after);
      // True means the desktop knew the combination as grabbed. It holds for dropped presses too,
      // so what fired has to be read from the log.
      EXPECT_TRUE(h.desktop.press(step.keyCode, step.flags, step.serverTime, step.againAfterLetGo))
          << c.name;
    }
    EXPECT_EQ(h.fired, c.fired) << c.name;
  }
}

// A refused combination still uses up its id, so the ids after it do not shift. Taken and
// untypable combinations are found out by asking the desktop; a duplicate is caught before that
// and leaves no register call.
TEST(GlobalHotKeyManagerTest, RegistrationsAndTheirRefusals) {
  struct Case {
    const char* name;
    std::function<void(FakeGlobalHotKeys&)> desktop;
    QList<std::pair<quint32, quint32>> combinations;
    QList<Call> calls;
    QList<quint32> registeredIds;
    QStringList failures;
  };
  // In the duplicate row the third combination equals the first: id 3 is skipped without a call,
  // the fourth gets id 4, and ids 1, 2 and 4 remain. The unregister call at the head of each list
  // comes from registerAll.
  const Case cases[] = {
      {"all granted",
       {},
       {{kV, kCmdShift}, {3, kCtrlOpt}, {kLetterL, kCmdShift}},
       {FakeGlobalHotKeys::unregisterCall(), FakeGlobalHotKeys::registerCall(1, kV, kCmdShiftFlags),
        FakeGlobalHotKeys::registerCall(2, 3, kCtrlOptFlags),
        FakeGlobalHotKeys::registerCall(3, kLetterL, kCmdShiftFlags)},
       {1, 2, 3},
       {}},
      {"taken uses up its id",
       [](FakeGlobalHotKeys& d) { d.setTaken(3, kCtrlOptFlags); },
       {{kV, kCmdShift}, {3, kCtrlOpt}, {kLetterL, kCmdShift}},
       {FakeGlobalHotKeys::unregisterCall(), FakeGlobalHotKeys::registerCall(1, kV, kCmdShiftFlags),
        FakeGlobalHotKeys::registerCall(2, 3, kCtrlOptFlags),
        FakeGlobalHotKeys::registerCall(3, kLetterL, kCmdShiftFlags)},
       {1, 3},
       {"fullscreenClipboard ⌃⌥F taken"}},
      {"no key",
       [](FakeGlobalHotKeys& d) { d.setUntypable(kV); },
       {{kV, kCmdShift}},
       {FakeGlobalHotKeys::unregisterCall(),
        FakeGlobalHotKeys::registerCall(1, kV, kCmdShiftFlags)},
       {},
       {"quickPaste ⌘⇧V no-key"}},
      {"second of a combination is a duplicate and never asked for",
       {},
       {{kD, kCtrlOpt}, {3, kCtrlOpt}, {kD, kCtrlOpt}, {8, kCtrlOpt}},
       {FakeGlobalHotKeys::unregisterCall(), FakeGlobalHotKeys::registerCall(1, kD, kCtrlOptFlags),
        FakeGlobalHotKeys::registerCall(2, 3, kCtrlOptFlags),
        FakeGlobalHotKeys::registerCall(4, 8, kCtrlOptFlags)},
       {1, 2, 4},
       {"stack ⌃⌥D duplicate"}},
  };
  for (const Case& c : cases) {
    ManagerHarness h;
    // The rows without a setup hold an empty std::function, which would throw if it were called.
    if (c.desktop) c.desktop(h.desktop);
    h.registerAll(c.combinations);
    EXPECT_EQ(h.desktop.calls(), c.calls) << c.name;
    EXPECT_EQ(h.manager.actionByHotKeyID().keys(), c.registeredIds) << c.name;
    EXPECT_EQ(h.desktop.grabbedIds(), c.registeredIds) << c.name;
    EXPECT_EQ(h.failures, c.failures) << c.name;
    // The next id counts refusals as well: four combinations with one duplicate leave it at 5,
    // though three were granted.
    EXPECT_EQ(h.manager.nextHotKeyID(), quint32(c.combinations.size() + 1)) << c.name;
  }
}

TEST(GlobalHotKeyManagerTest, UnregisteringRestartsIdsAndStopsPresses) {
  ManagerHarness h;
  h.desktop.setTaken(kD, kCtrlOptFlags);
  h.registerAll({{kV, kCmdShift}, {kD, kCtrlOpt}});
  // The refused combination stood second in the list, so the action left without a key is the
  // second one, whichever key was asked for.
  EXPECT_EQ(h.manager.unregisteredActions(),
            UnregisteredHotKeyActions{Action::FullscreenClipboard});

  h.manager.unregisterHotKeys();
  EXPECT_FALSE(h.manager.hasEventHandler());
  EXPECT_TRUE(h.manager.actionByHotKeyID().isEmpty());
  EXPECT_TRUE(h.manager.unregisteredActions().isEmpty());
  EXPECT_EQ(h.manager.nextHotKeyID(), 1u);
  // With the grabs gone the desktop no longer knows the combination and reports the press as not
  // taken.
  EXPECT_FALSE(h.desktop.press(kV, kCmdShiftFlags));

  // Presses reach the actions only while the handler is installed.
  h.manager.registerCarbonHotKey(kV, kCmdShift, Action::QuickPaste);
  h.desktop.press(kV, kCmdShiftFlags);
  EXPECT_TRUE(h.fired.isEmpty());
  h.manager.installEventHandlerIfNeeded();
  h.desktop.press(kV, kCmdShiftFlags);
  // One entry after two presses: the press made before the handler was installed is lost, not kept
  // for later. Id 1 shows that counting began again.
  EXPECT_EQ(h.fired, QStringList{"quickPaste carbon id=1"});
}

} // namespace
} // namespace olvu
