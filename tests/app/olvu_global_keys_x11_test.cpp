// The global hot keys of the running program, pressed the way a user does between other
// work: each of them 20 times, between the panel with a preview in edit mode, the stack, the
// notebook minimised and brought back, the launcher, the full-screen browser and the
// screenshot key's capture. Every press must do what its action says (a toggle follows the
// window as it really is on the screen), and none may reach the window in front.
#include "olvu_process_fixture.h"

#include "foundation/app_interface_language.h"
#include "foundation/app_localization.h"
#include "support/paste_target_process.h"
#include "support/x11_clipboard_tools.h"
#include "x11_other_client.h"

#include <QJsonArray>
#include <QRect>
#include <QThread>

#include <X11/keysym.h>

namespace olvu {
namespace {

using test::runTool;

using Shown = test::OlvuProcessTest::ShownWindow;

class OlvuGlobalKeysTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  // Olvu's windows on the screen now (mapped and viewable: a minimised one is not), but the
  // pet (on the screen all along, and perched on the panel while it is up), the follow dot and
  // the copy button.
  static QList<Shown> shownWindows(const QProcess& olvu) {
    QList<Shown> shown;
    for (const QString& id : windowIdsOf(olvu))
      if (const QString name = windowName(id); !comesByItself(name))
        shown.append({id, name, windowGeometry(id)});
    return shown;
  }
  static bool titled(const Shown& window, const char* source) {
    return isTitled(window.name, source);
  }
  // Asked once: every window test of every poll needs it, and each xdotool run is a process
  // start that takes the cores the program under test waits for.
  static QRect screen() {
    static const QRect size = [] {
      const QStringList wh =
          runTool("xdotool", {"getdisplaygeometry"}).trimmed().split(u' ', Qt::SkipEmptyParts);
      return QRect(0, 0, wh.value(0).toInt(), wh.value(1).toInt());
    }();
    return size;
  }
  static bool isFullscreenBrowser(const Shown& w) {
    return w.frame.width() >= screen().width() * 9 / 10 &&
           w.frame.height() >= screen().height() * 9 / 10;
  }
  // The panel: a wide strip at the bottom of the screen.
  static bool isPanel(const Shown& w) {
    return !isFullscreenBrowser(w) && w.frame.width() > screen().width() / 2 &&
           w.frame.bottom() >= screen().bottom() - 40;
  }
  static bool isPreview(const Shown& w) { return w.name == QLatin1String(kCardText); }
  static bool isLauncher(const Shown& w) {
    return !isFullscreenBrowser(w) && !isPanel(w) && !isPreview(w) && !titled(w, "便笺") &&
           !titled(w, "粘贴栏") && w.frame.height() > 40;
  }

  std::optional<Shown> find(const QProcess& olvu, const std::function<bool(const Shown&)>& what) {
    for (const Shown& w : shownWindows(olvu))
      if (what(w)) return w;
    return std::nullopt;
  }
  // Waits until the window is there (and, when asked, has the keyboard) or is gone.
  bool expectShown(const QProcess& olvu, const std::function<bool(const Shown&)>& what, bool shown,
                   bool active = false, std::chrono::seconds within = std::chrono::seconds(8)) {
    return test::waitUntil(
        [&] {
          const std::optional<Shown> w = find(olvu, what);
          if (!shown) return !w.has_value();
          return w.has_value() && (!active || activeWindow() == w->id);
        },
        within, std::chrono::milliseconds(40));
  }
  // Olvu's windows on the screen and the active window, for a failure's message.
  static std::string windowsNow(const QProcess& olvu) {
    return describeWindows(olvu) + "active " + activeWindow().toStdString();
  }
  // One press, past the 0.25 s within which a second press of the same action is dropped.
  static void press(const char* keys) {
    QThread::msleep(300);
    runTool("xdotool", {"key", QString::fromLatin1(keys)});
  }

  // Captures whose overlay came up holding the keyboard, as the diagnostics log counts them.
  qsizetype interactiveCaptures() const {
    return diagnosticsLog().count(QStringLiteral("name=selection-overlay-interactive"));
  }

  static constexpr const char* kCardText = "global key card";
};

TEST_F(OlvuGlobalKeysTest, EveryPressOfEveryGlobalKeyDoesWhatItsActionSays) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyEachStored({"another card", QString::fromLatin1(kCardText)}));
  const auto notebook = [](const Shown& w) { return titled(w, "便笺"); };
  const auto stack = [](const Shown& w) { return titled(w, "粘贴栏"); };

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // The panel, the newest card's preview, its edit mode, Escape twice; then the paste key
    // toggles the panel as it is now.
    press("super+shift+v");
    ASSERT_TRUE(expectShown(olvu, isPanel, true, true)) << "paste key: no panel";
    press("space");
    ASSERT_TRUE(expectShown(olvu, isPreview, true)) << "space: no preview";
    press("ctrl+e");
    QThread::msleep(200);
    press("Escape");
    press("Escape");
    QThread::msleep(300);
    const bool panelUp = find(olvu, isPanel).has_value();
    press("super+shift+v");
    ASSERT_TRUE(expectShown(olvu, isPanel, !panelUp, !panelUp)) << "paste key after escapes";
    if (!panelUp) {
      press("super+shift+v");
      ASSERT_TRUE(expectShown(olvu, isPanel, false)) << "paste key: the panel stays";
    }
    ASSERT_TRUE(expectShown(olvu, isPreview, false));

    // The stack opens and closes.
    press("ctrl+alt+d");
    ASSERT_TRUE(expectShown(olvu, stack, true)) << "stack key: no stack";
    press("ctrl+alt+d");
    ASSERT_TRUE(expectShown(olvu, stack, false)) << "stack key: the stack stays";

    // The notebook opens, is minimised, comes back with the keyboard, and closes.
    press("ctrl+alt+n");
    ASSERT_TRUE(expectShown(olvu, notebook, true, true)) << "note key: no notebook";
    press("ctrl+m");
    ASSERT_TRUE(expectShown(olvu, notebook, false)) << "Ctrl+M: not minimised";
    press("ctrl+alt+n");
    ASSERT_TRUE(expectShown(olvu, notebook, true, true)) << "note key: not brought back";
    press("ctrl+alt+n");
    ASSERT_TRUE(expectShown(olvu, notebook, false)) << "note key: the notebook stays";

    // The launcher lists recent applications that are not running: whether this desktop has
    // any depends on what ran before, so only its closing is checked (the press itself must
    // never reach the window in front, checked at the end).
    press("ctrl+alt+x");
    QThread::msleep(300);
    if (find(olvu, isLauncher).has_value()) {
      press("Escape");
      ASSERT_TRUE(expectShown(olvu, isLauncher, false)) << "launcher: Escape leaves it up";
    }
    // The full-screen browser opens and closes.
    press("ctrl+alt+f");
    ASSERT_TRUE(expectShown(olvu, isFullscreenBrowser, true)) << "browser key: no browser";
    press("ctrl+alt+f");
    ASSERT_TRUE(expectShown(olvu, isFullscreenBrowser, false)) << "browser key: it stays";

    // The screenshot key starts a capture; Escape cancels it once the overlay holds the
    // keyboard, which takes seconds on a loaded machine (an Escape before that goes to the
    // window in front, and the overlay that comes up after it would keep the next keys).
    const qsizetype captures = interactiveCaptures();
    press("ctrl+alt+c");
    ASSERT_TRUE(waitFor([&] { return interactiveCaptures() > captures; }))
        << "screenshot key: no capture";
    press("Escape");
    ASSERT_TRUE(expectShown(olvu, isFullscreenBrowser, false)) << "screenshot: Escape leaves it up";
    ASSERT_TRUE(activate(target.window));
  }
  // Every press went to Olvu's grabs: the window in front never received one (it sees the
  // modifiers go down, which nobody grabs, but never the key that completes a shortcut).
  const QStringList grabbed{"Ctrl+Alt+D", "Ctrl+Alt+N", "Ctrl+Alt+X",
                            "Ctrl+Alt+F", "Ctrl+Alt+C", "Meta+Shift+V"};
  for (const QJsonValue& key : target.report().value("keys").toArray())
    EXPECT_FALSE(grabbed.contains(key.toString())) << key.toString().toStdString();
  stop(olvu);
}

// The launcher's key while the panel is up: the launcher comes with the keyboard, so its
// Return never pastes the panel's card into the window in front; a click on the desktop
// closes it.
TEST_F(OlvuGlobalKeysTest, TheLauncherOverThePanelHasTheKeyboardAndADesktopClickClosesIt) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyEachStored({QString::fromLatin1(kCardText)}));
  press("super+shift+v");
  ASSERT_TRUE(expectShown(olvu, isPanel, true, true)) << "no panel";

  press("ctrl+alt+x");
  ASSERT_TRUE(expectShown(olvu, isLauncher, true, true))
      << "the launcher has no keyboard: " << windowsNow(olvu);
  press("Return");
  ASSERT_TRUE(expectShown(olvu, isLauncher, false)) << "Return left the launcher up";
  QThread::msleep(800);
  EXPECT_EQ(target.pastes(), 0) << "Return pasted the panel's card";

  press("ctrl+alt+x");
  ASSERT_TRUE(expectShown(olvu, isLauncher, true, true))
      << "the launcher has no keyboard: " << windowsNow(olvu);
  // A spot of the desktop beside the window in front, well above the panel and the launcher.
  const QRect front = windowGeometry(QString::number(target.window));
  const int x = front.right() + 40 < screen().width() ? front.right() + 40 : front.left() - 40;
  const QStringList click = {"mousemove", QString::number(x),
                             QString::number(screen().height() / 3), "click", "1"};
  // At once, the click may come within the launcher's short grace after showing, where it
  // closes only the panel under it; the click after it must still close the launcher.
  runTool("xdotool", click);
  QThread::msleep(400);
  runTool("xdotool", click);
  EXPECT_TRUE(expectShown(olvu, isLauncher, false))
      << "a desktop click left the launcher up: " << windowsNow(olvu);
  stop(olvu);
}

// A double press of the paste key (two presses 0.1 s apart) shows the panel, also when the
// second press reaches the program late: it is stopped for 0.4 s between the two, as a busy
// machine holds up the GUI thread while the first press shows the panel. The X server's times
// of the presses say they were a double press. A busy machine can also hold the X server up
// between the two presses, so that it stamps them further apart than the 0.25 s within which
// a second press is dropped: then they are two presses, and the panel ends down; such a round
// does not count.
TEST_F(OlvuGlobalKeysTest, ADoublePressOfThePasteKeyLeavesThePanelUp) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyEachStored({QString::fromLatin1(kCardText)}));
  const auto pid = static_cast<pid_t>(olvu.processId());
  test::OtherClient keyboard;
  constexpr int kDebounceMs = 250;
  int doublePresses = 0;
  QStringList gaps;
  for (int round = 0; doublePresses < 10; ++round) {
    ASSERT_LT(round, 20) << "the X server stamped the presses of " << round - doublePresses
                         << " double taps more than 0.25 s apart: "
                         << gaps.join(u' ').toStdString();
    SCOPED_TRACE(round);
    QThread::msleep(400);
    const int apart = keyboard.doubleTap({XK_Super_L, XK_Shift_L}, XK_v, 100);
    ASSERT_GE(apart, 0) << "the X server did not report both presses";
    gaps << QString::number(apart);
    SCOPED_TRACE(testing::Message() << "presses " << apart << " ms apart by the X server");
    QThread::msleep(50);
    ::kill(pid, SIGSTOP);
    QThread::msleep(400);
    ::kill(pid, SIGCONT);
    if (apart > kDebounceMs) {
      // Two presses: the second hides what the first showed (the first showing takes long).
      QThread::msleep(round == 0 ? 15000 : 2000);
      ASSERT_TRUE(expectShown(olvu, isPanel, false)) << "two presses left the panel up";
      ASSERT_TRUE(activate(target.window));
      continue;
    }
    // The first showing builds the panel: beside busy loops this build takes over 8 s for it.
    ASSERT_TRUE(expectShown(olvu, isPanel, true, false, std::chrono::seconds(round == 0 ? 30 : 8)))
        << "no panel after a double press";
    // Still up once the program had its time with both presses.
    QThread::msleep(600);
    ASSERT_TRUE(find(olvu, isPanel).has_value()) << "the second press hid the panel";
    QThread::msleep(400);
    runTool("xdotool", {"key", "super+shift+v"});
    ASSERT_TRUE(expectShown(olvu, isPanel, false)) << "a single press leaves the panel up";
    ASSERT_TRUE(activate(target.window));
    ++doublePresses;
  }
  RecordProperty("pressesApartMs", gaps.join(u' ').toStdString());
  stop(olvu);
}

// The whole paste key pressed twice as a quick hand does, modifiers and all let go between
// and down again 0.1 to 0.25 s later, while the program runs on: the panel comes and stays
// up, the first time and when the panel was built before, with the window in front behind it.
// A busy machine can hold the X server up between the two, so that it stamps them further
// apart than 0.25 s: then they are two presses, and such a round does not count.
TEST_F(OlvuGlobalKeysTest, TheWholePasteKeyPressedTwiceQuicklyLeavesThePanelUp) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyEachStored({QString::fromLatin1(kCardText)}));
  test::OtherClient keyboard;
  constexpr int kDoublePressMs = 250;
  const int gapsMs[] = {100, 150, 200, 250, 150, 100};
  int doublePresses = 0;
  QStringList gaps;
  for (int round = 0; doublePresses < 6; ++round) {
    ASSERT_LT(round, 12) << "the X server stamped the keys of " << round - doublePresses
                         << " double presses up for more than 0.25 s: "
                         << gaps.join(u' ').toStdString();
    SCOPED_TRACE(round);
    QThread::msleep(400);
    const int up = keyboard.doublePress({XK_Super_L, XK_Shift_L}, XK_v, gapsMs[doublePresses]);
    ASSERT_GE(up, 0) << "the X server did not report every key";
    gaps << QString::number(up);
    SCOPED_TRACE(testing::Message() << "keys up for " << up << " ms by the X server");
    if (up > kDoublePressMs) {
      QThread::msleep(round == 0 ? 15000 : 2000);
      if (find(olvu, isPanel).has_value()) runTool("xdotool", {"key", "Escape"});
      ASSERT_TRUE(expectShown(olvu, isPanel, false));
      ASSERT_TRUE(activate(target.window));
      continue;
    }
    // The first showing builds the panel: beside busy loops this build takes over 8 s for it.
    ASSERT_TRUE(expectShown(olvu, isPanel, true, false, std::chrono::seconds(round == 0 ? 30 : 8)))
        << "no panel after a double press";
    // Still up once the program had its time with both presses.
    QThread::msleep(800);
    ASSERT_TRUE(find(olvu, isPanel).has_value()) << "the second press hid the panel";
    press("super+shift+v");
    ASSERT_TRUE(expectShown(olvu, isPanel, false)) << "a single press leaves the panel up";
    ASSERT_TRUE(activate(target.window));
    ++doublePresses;
  }
  RecordProperty("keysUpMs", gaps.join(u' ').toStdString());
  stop(olvu);
}

} // namespace
} // namespace olvu
