/*
 * Presses real key combinations on an X display and counts the callbacks that GlobalHotKeyManager
 * makes through the X11 backend. Each test registers the seven shortcuts, waits until every one is
 * either held or reported as refused, and then sends keys with xdotool from a separate process. A
 * second X client takes combinations or moves keys to show how the registration copes. The
 * position of a shortcut in the table is also its position in the callback counters, so the two
 * orders must stay the same.
 */
#include "x11_other_client.h"

#include "foundation/manual_clock.h"
#include "model/hot_key_option.h"
#include "platform/key_modifier_mapping.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_global_hot_keys.h"
#include "platform/virtual_key_codes.h"
#include "quickpaste/commands/global_hot_key_manager.h"
#include "support/wait_until.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

struct Shortcut {
  const char* label;
  const char* xdotool;
  GlobalHotKeyAction action;
};
// The registration the app makes with the default labels, in its order.
const Shortcut kShortcuts[] = {
    {"⌘⇧V", "super+shift+v", GlobalHotKeyAction::QuickPaste},
    {"⌃⌥F", "ctrl+alt+f", GlobalHotKeyAction::FullscreenClipboard},
    {"⌃⌥D", "ctrl+alt+d", GlobalHotKeyAction::Stack},
    {"⌃⌥C", "ctrl+alt+c", GlobalHotKeyAction::Screenshot},
    {"⌃⌥N", "ctrl+alt+n", GlobalHotKeyAction::Note},
    {"⌃⌥X", "ctrl+alt+x", GlobalHotKeyAction::RecentApplications},
    {"⌘⇧L", "super+shift+l", GlobalHotKeyAction::QuickPasteLock},
};

// Blocks until the tool exits. A tool that cannot start or crashes gives a negative code, so that
// fails here as well as a non-zero exit.
void xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
      << arguments.join(' ').toStdString();
}

// The manager over the real backend, counting each action's callbacks.
struct HotKeysOnTheDisplay {
  HotKeysOnTheDisplay() {
    manager.onQuickPaste = [this](const QString&) { ++fired[0]; };
    manager.onFullscreenClipboard = [this] { ++fired[1]; };
    manager.onStack = [this] { ++fired[2]; };
    manager.onScreenshot = [this] { ++fired[3]; };
    manager.onNote = [this] { ++fired[4]; };
    manager.onRecentApplications = [this] { ++fired[5]; };
    manager.onQuickPasteLock = [this] { ++fired[6]; };
    QObject::connect(
        &manager, &GlobalHotKeyManager::registrationFailed,
        [this](GlobalHotKeyAction action, const QString& label, HotKeyRegistrationFailure reason) {
          failures << globalHotKeyActionName(action) + " " + label + " " +
                          hotKeyRegistrationFailureName(reason);
        });
  }
  // `fired` and `failures` are declared after the manager and so destroyed before it; releasing
  // the keys and draining the backend here happens while the callbacks still have something to
  // write to.
  ~HotKeysOnTheDisplay() {
    manager.unregisterHotKeys();
    backend.waitForIdle();
  }
  // Registers the seven and waits for every answer.
  void registerAll() {
    manager.unregisterHotKeys();
    manager.installEventHandlerIfNeeded();
    for (const Shortcut& s : kShortcuts) {
      const auto option = HotKeyOption::parse(QString::fromUtf8(s.label));
      manager.registerCarbonHotKey(option->keyCode, option->modifiers, s.action);
    }
    backend.waitForIdle();
    // Each action ends in one of the two sets: with one combination taken elsewhere, 6 registered
    // and 1 refused make 7.
    ASSERT_TRUE(waitUntil([this] {
      return manager.actionByHotKeyID().size() + manager.unregisteredActions().size() == 7;
    }));
  }
  // Presses with xdotool (a second connection, through XTest) and waits for the callback; a
  // later press of a marker action proves no second callback is still on its way. The
  // presses of one action are judged by the X server's times, so two of them come more than
  // the debounce apart: a quick machine would otherwise make the marker a double press.
  int pressAndCount(const QString& keys, int action, int markerAction = 3) {
    // `action` must differ from `markerAction`: the marker's own press would be counted too,
    // giving 2 for a shortcut that fires once.
    apart();
    const int before = fired[action];
    xdotool({"key", keys});
    EXPECT_TRUE(waitUntil([&] { return fired[action] > before; })) << keys.toStdString();
    apart();
    const int marker = fired[markerAction];
    xdotool({"key", kShortcuts[markerAction].xdotool});
    EXPECT_TRUE(waitUntil([&] { return fired[markerAction] > marker; }));
    return fired[action] - before;
  }

  // More than the debounce, by the display's clock and by the manager's.
  void apart() {
    QThread::msleep(300);
    clock.advance(1s);
  }

  ManualClock clock;
  X11GlobalHotKeys backend;
  GlobalHotKeyManager manager{&backend, clock};
  std::array<int, 7> fired{};
  QStringList failures;
};

// X matches a key grab against the exact modifier state, locks included, so a grab for the bare
// combination alone would miss a press with Num Lock or Caps Lock on. The second press of the lock
// key turns it off again for the next round.
TEST(GlobalHotKeysX11Test, AShortcutFiresOnceWhateverLockIsOn) {
  HotKeysOnTheDisplay keys;
  keys.registerAll();
  ASSERT_TRUE(keys.failures.isEmpty()) << keys.failures.join(", ").toStdString();
  for (const char* lock : {"", "Num_Lock", "Caps_Lock"}) {
    if (*lock) xdotool({"key", lock});
    EXPECT_EQ(keys.pressAndCount("super+shift+v", 0), 1) << lock;
    if (*lock) xdotool({"key", lock});
  }
}

TEST(GlobalHotKeysX11Test, AHeldKeyFiresOnce) {
  HotKeysOnTheDisplay keys;
  keys.registerAll();
  keys.clock.advance(1s);
  xdotool({"keydown", "super+shift+v", "sleep", "0.2", "keyup", "super+shift+v"});
  keys.clock.advance(1s);
  xdotool({"key", "ctrl+alt+c"});
  // The screenshot shortcut is the marker here: it is pressed after the release, so once it has
  // arrived the held key's callbacks have been counted.
  ASSERT_TRUE(waitUntil([&] { return keys.fired[3] == 1; }));
  EXPECT_EQ(keys.fired[0], 1);
}

TEST(GlobalHotKeysX11Test, ACombinationHeldElsewhereIsReportedAndTheOthersFire) {
  // The other client must hold the combination before registerAll(), as the X server gives a key
  // grab to one client at a time.
  test::OtherClient other;
  ASSERT_TRUE(other.grab(QStringLiteral("⌃⌥F")));
  HotKeysOnTheDisplay keys;
  keys.registerAll();
  EXPECT_EQ(keys.failures, QStringList{"fullscreenClipboard ⌃⌥F taken"});
  EXPECT_EQ(keys.manager.unregisteredActions(),
            UnregisteredHotKeyActions{GlobalHotKeyAction::FullscreenClipboard});
  // Leaves out 1, which the other client holds, and 3, which pressAndCount() uses as its marker.
  for (int i : {0, 2, 4, 5, 6})
    EXPECT_EQ(keys.pressAndCount(kShortcuts[i].xdotool, i), 1) << kShortcuts[i].label;
}

TEST(GlobalHotKeysX11Test, UnregisteringReleasesEveryGrab) {
  HotKeysOnTheDisplay keys;
  keys.registerAll();
  test::OtherClient other;
  // Shows first that the grab is really held; otherwise the successes after unregistering would
  // prove nothing.
  EXPECT_FALSE(other.grab(QStringLiteral("⌘⇧V")));
  keys.manager.unregisterHotKeys();
  keys.backend.waitForIdle();
  for (const Shortcut& s : kShortcuts)
    EXPECT_TRUE(other.grab(QString::fromUtf8(s.label))) << s.label;
}

// X grabs name a keycode, not a letter, so once "v" sits on another keycode the shortcut fires
// only if the grab has followed it.
TEST(GlobalHotKeysX11Test, AShortcutStillFiresAfterItsKeyMoved) {
  HotKeysOnTheDisplay keys;
  keys.registerAll();
  test::OtherClient other;
  const xcb_keycode_t original = other.keycode('v');
  const xcb_keycode_t spare = other.freeKeycode();
  ASSERT_NE(spare, 0);
  other.moveKey(original, spare);
  keys.backend.waitForIdle();
  keys.backend.waitForIdle();
  EXPECT_EQ(keys.pressAndCount("super+shift+v", 0), 1);
  // The key map belongs to the whole display and outlives this test's connections, so the key is
  // put back for whatever runs next.
  other.moveKey(spare, original);
  keys.backend.waitForIdle();
}

} // namespace
} // namespace olvu
