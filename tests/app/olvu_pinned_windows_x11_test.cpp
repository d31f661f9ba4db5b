// Pinned windows of the running program, opened from the panel as a user does: a picture
// pinned with Ctrl+H, a text pinned from the card menu where the pointer is, and a pinned
// text that gives nothing away while the lock is armed.
#include "olvu_process_fixture.h"
#include "platform/linux/pam_login_password_checker.h"

#include "support/pam_wrapper_child.h"
#include "support/paste_target_process.h"
#include "support/solid_image.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace olvu {
namespace {

using test::runTool;
using namespace std::chrono_literals;

// A start beside busy loops on a loaded machine may take longer than the usual half minute.
constexpr int kStartWaitMs = 60000;

class OlvuPinnedWindowsTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  // Olvu's viewable windows titled `title`.
  static QStringList windowsTitled(const QProcess& olvu, const QString& title) {
    QStringList found;
    for (const QString& id : appWindowsOf(olvu))
      if (windowName(id) == title) found.append(id);
    return found;
  }
  // The frame of the one window titled `title` once it stood still for a few looks (the
  // glide to the right edge is over); empty when none came.
  static QRect settledFrame(const QProcess& olvu, const QString& title) {
    QString window;
    if (!waitFor([&] { return !(window = windowsTitled(olvu, title).value(0)).isEmpty(); }))
      return {};
    return OlvuProcessTest::settledFrame(window);
  }
  // Olvu started so that the lock can arm (a private PAM stack knows the user with a login
  // password, whatever the system's own accounts say), `text` copied and pinned from the
  // panel with Ctrl+H: the pinned window's frame once it rests, empty when none came.
  QRect startWithAPinnedText(QProcess& olvu, const QByteArray& text) {
    extraEnvironment_ = test::PamWrapperChild::wrapperEnvironment(
        home_.file("pam"), PamLoginPasswordChecker().userName(), QStringLiteral("correct horse"));
    if (!startOlvu(olvu, {}, kStartWaitMs).contains("ready") ||
        !copyStored("UTF8_STRING", text, 1) || summonPanelWindow(olvu).isEmpty())
      return {};
    QThread::msleep(300);
    runTool("xdotool", {"key", "ctrl+h"});
    return settledFrame(olvu, "Pinned QuickPaste Item");
  }
  // Super+Shift+L, until the stored flag says armed.
  bool armLockWithTheKey() const {
    runTool("xdotool", {"key", "super+shift+l"});
    return waitFor([&] {
      return queryStore("settings.store", "SELECT ZQUICKPASTELOCKARMED FROM ZAPPSETTINGS") == "1";
    });
  }
  bool copyStored(const QString& type, const QByteArray& bytes, int rows) const {
    test::xclipIn(type, bytes);
    return waitFor([&] {
      return queryStore("clipboard-local.store",
                        "SELECT COUNT(*) FROM ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL")
                 .toInt() >= rows;
    });
  }
};

// The selected picture card and Ctrl+H: a pinned picture comes up and the panel goes.
TEST_F(OlvuPinnedWindowsTest, APictureCardIsPinnedWithTheKey) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu, {}, kStartWaitMs).contains("ready"));
  ASSERT_TRUE(copyStored("image/png", test::solidPngBytes(320, 200, Qt::darkCyan), 1));
  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty());
  QThread::msleep(300); // the first page lands
  runTool("xdotool", {"key", "ctrl+h"});
  const QRect pinned = settledFrame(olvu, "Pinned Image");
  ASSERT_FALSE(pinned.isEmpty()) << "no pinned picture";
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(pinned.right(), work.right() - 24);
  stop(olvu);
}

// "钉钉" from a text card's menu: the window's top is where the pointer chose it, kept
// 24 pt inside the work area, and after its glide it rests 24 pt from the right edge at that
// height; the panel at the bottom makes that 24 pt above the bottom.
TEST_F(OlvuPinnedWindowsTest, ATextPinnedFromTheCardMenuOpensAtThePointer) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu, {}, kStartWaitMs).contains("ready"));
  ASSERT_TRUE(copyStored("UTF8_STRING", "pinned from the menu", 1));
  const QRect panel = summonPanelWindow(olvu);
  ASSERT_FALSE(panel.isEmpty());
  QThread::msleep(300);
  // The first card: the menu opens under the pointer; copy, edit, then the pin.
  const QPoint card(panel.x() + 120, panel.bottom() - 120);
  openMenuAt(olvu, card);
  runTool("xdotool", {"key", "Down", "Down", "Down", "Return"});
  const QRect pinned = settledFrame(olvu, "Pinned QuickPaste Item");
  ASSERT_FALSE(pinned.isEmpty()) << "no pinned text";
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(pinned.right(), work.right() - 24);
  // A 520 pt window from a point this low cannot keep its top there: it sits 24 pt above
  // the bottom of the work area, as the same pin from the keyboard does.
  EXPECT_EQ(pinned.bottom(), work.bottom() - 24);
  stop(olvu);
}

// A pinned text under the armed lock: neither a click on it nor Ctrl+C puts its text on the
// clipboard. The lock arms only for an account with a login password.
TEST_F(OlvuPinnedWindowsTest, ALockedPinnedTextGivesNothingAway) {
  if (!test::PamWrapperChild::available()) GTEST_SKIP() << "needs libpam-wrapper";
  QProcess olvu;
  const QByteArray secret = "the pinned secret";
  const QRect pinned = startWithAPinnedText(olvu, secret);
  ASSERT_FALSE(pinned.isEmpty()) << "no pinned text";
  ASSERT_TRUE(copyStored("UTF8_STRING", "something else", 2));
  ASSERT_TRUE(armLockWithTheKey());
  QThread::msleep(300);

  // Where the text was, then the keys that copy it.
  for (const QPoint& at : {pinned.center(), pinned.topLeft() + QPoint(60, 60),
                           pinned.bottomRight() - QPoint(60, 60)}) {
    runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                        "click", "1"});
    QThread::msleep(150);
    runTool("xdotool", {"key", "ctrl+a", "ctrl+c"});
  }
  EXPECT_FALSE(
      test::waitUntil([&] { return test::xclipOut("UTF8_STRING") == secret; }, 1500ms, 50ms))
      << "the locked window gave its text to the clipboard";
  EXPECT_EQ(test::xclipOut("UTF8_STRING"), QByteArray("something else"));
  stop(olvu);
}

// Text dragged over in a pinned text is Olvu's PRIMARY selection, which any client may read
// (a middle click pastes it): the lock lets go of it, so another client reads nothing of the
// text once the window shows only the lock.
TEST_F(OlvuPinnedWindowsTest, TheLockLetsGoOfTextSelectedInAPinnedText) {
  if (!test::PamWrapperChild::available()) GTEST_SKIP() << "needs libpam-wrapper";
  QProcess olvu;
  const QRect pinned = startWithAPinnedText(olvu, "selected under the pin");
  ASSERT_FALSE(pinned.isEmpty()) << "no pinned text";
  const auto primary = [] { return runTool("xclip", {"-o", "-selection", "primary"}); };

  // Dragged over from the left of the text's line (under the 30 px header) to the right edge,
  // as a mouse drags.
  glidePointerTo(pinned.topLeft() + QPoint(8, 46));
  runTool("xdotool", {"mousedown", "1"});
  glidePointerTo(pinned.topLeft() + QPoint(pinned.width() - 30, 48));
  runTool("xdotool", {"mouseup", "1"});
  ASSERT_TRUE(waitFor([&] { return primary().contains("under the pin"); }))
      << "the drag selected nothing: '" << primary().toStdString() << "'";

  ASSERT_TRUE(armLockWithTheKey());
  EXPECT_TRUE(waitFor([&] { return !primary().contains("pin"); }))
      << "the locked window still serves its selection: '" << primary().toStdString() << "'";
  stop(olvu);
}

// Return on a pinned text pastes it into the window that was in front, as plain text.
TEST_F(OlvuPinnedWindowsTest, ReturnOnAPinnedTextPastesIt) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyStored("UTF8_STRING", "pasted from the pin", 1));
  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty());
  QThread::msleep(300);
  runTool("xdotool", {"key", "ctrl+h"});
  const QRect pinned = settledFrame(olvu, "Pinned QuickPaste Item");
  ASSERT_FALSE(pinned.isEmpty()) << "no pinned text";
  ASSERT_TRUE(activate(target.window));
  const QString window = windowsTitled(olvu, "Pinned QuickPaste Item").value(0);
  runTool("xdotool", {"mousemove", "--sync", QString::number(pinned.center().x()),
                      QString::number(pinned.center().y()), "click", "1"});
  ASSERT_TRUE(waitFor([&] { return activeWindow() == window; })) << "the pin took no keys";
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; })) << "Return pasted nothing";
  EXPECT_EQ(target.report().value("text").toString(), "pasted from the pin");
  stop(olvu);
}

} // namespace
} // namespace olvu
