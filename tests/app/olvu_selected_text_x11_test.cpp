// The copy button beside text selected in another application, in the running olvu.
#include "olvu_process_fixture.h"

#include "platform/x11_clipboard_owner_fixture.h"

#include <QWidget>

namespace olvu {
namespace {

using test::runTool;

class OlvuSelectedTextTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  // The frames of the copy button's shown windows (one at most), told by the window's name
  // from the follow dot of a copy and Olvu's other windows.
  static QList<QRect> buttonWindows(const QProcess& olvu) {
    QList<QRect> found;
    for (const QString& window : windowIdsOf(olvu))
      if (windowName(window) == QLatin1String(kCopyButtonName))
        found.append(windowGeometry(window));
    return found;
  }

  // An xterm showing `line`, brought to the front; its window, 0 when it did not come.
  static quint32 startTerminalInFront(QProcess& terminal, const QString& line) {
    terminal.start("xterm", {"-geometry", "60x5+40+40", "-e", "sh", "-c",
                             "printf '" + line + "\\n'; sleep 600"});
    const quint32 window =
        runTool("xdotool", {"search", "--sync", "--pid", QString::number(terminal.processId())})
            .split('\n')
            .value(0)
            .toUInt();
    return window != 0 && activate(window) ? window : 0;
  }

  // Where a window's own area starts on the screen (inside the window manager's frame).
  static QPoint clientOrigin(quint32 window) {
    QPoint at;
    for (const QString& line : runTool("xwininfo", {"-id", QString::number(window)}).split(u'\n')) {
      if (line.contains("Absolute upper-left X:")) at.setX(line.section(u':', 1).trimmed().toInt());
      if (line.contains("Absolute upper-left Y:")) at.setY(line.section(u':', 1).trimmed().toInt());
    }
    return at;
  }

  // A window of this test's process shown and in front: a selection owner that names this
  // process speaks for the application in front.
  static bool bringToFront(QWidget& front) {
    front.setGeometry(100, 100, 400, 200);
    front.show();
    return test::waitUntil([&] { return front.isVisible(); }) && activate(quint32(front.winId()));
  }

  static void click(const QPoint& at, int repeat = 1) {
    runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
    runTool("xdotool", {"click", "--repeat", QString::number(repeat), "--delay", "80", "1"});
  }
};

// A double-clicked word in a terminal gets the dot 37 px right of the mouse-up, centred on
// its height; near the dot it grows into the button, whose click records the word.
TEST_F(OlvuSelectedTextTest, DoubleClickedWordGetsTheButtonAndItsClickRecordsIt) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QProcess terminal;
  const quint32 window = startTerminalInFront(terminal, "selectme");
  ASSERT_NE(window, 0u);
  // The first line's first word, a few pixels into the terminal's own window.
  const QPoint word = clientOrigin(window) + QPoint(12, 8);
  click(word, 2);

  // The dot's window: its left edge 37 px right of the mouse-up, centred on its height.
  const QRect expected(word.x() + 37, word.y() - 18, 0, 36);
  const auto buttonShown = [&] {
    for (const QRect& frame : buttonWindows(olvu))
      if (frame.topLeft() == expected.topLeft()) return true;
    return false;
  };
  EXPECT_TRUE(waitFor(buttonShown)) << describeWindows(olvu);
  EXPECT_EQ(activeWindow(), QString::number(window));

  // Beside the dot (5 px in from the left edge): it expands, and its click copies.
  runTool("xdotool", {"mousemove", QString::number(word.x() + 37 + 8), QString::number(word.y())});
  QThread::msleep(300);
  runTool("xdotool", {"click", "1"});
  EXPECT_TRUE(waitFor([&] { return storedTexts().contains("selectme"); }));
  EXPECT_TRUE(waitFor([&] { return !buttonShown(); }));
  EXPECT_EQ(activeWindow(), QString::number(window));
  // Used, it stays away: the release of the click on it ends no selection, so no button
  // comes 37 px right of that release (the follow dot of the copy shows elsewhere).
  const QPoint again(word.x() + 37 + 8 + 37, word.y() - 18);
  EXPECT_FALSE(test::waitUntil(
      [&] {
        for (const QRect& frame : buttonWindows(olvu))
          if (frame.topLeft() == again) return true;
        return false;
      },
      std::chrono::milliseconds(1500), std::chrono::milliseconds(50)))
      << "the button came back after its copy: " << describeWindows(olvu);
  terminal.kill();
  terminal.waitForFinished(5000);
  stop(olvu);
}

// The terminal keeps its selection after a plain click clears its highlight: that click
// offers nothing, and only a new selection brings the button again.
TEST_F(OlvuSelectedTextTest, APlainClickOffersNoStaleSelection) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QProcess terminal;
  const quint32 window = startTerminalInFront(terminal, "selectme again");
  ASSERT_NE(window, 0u);
  const QPoint word = clientOrigin(window) + QPoint(12, 8);
  click(word, 2);
  ASSERT_TRUE(waitFor([&] { return !buttonWindows(olvu).isEmpty(); }))
      << "no button: " << describeWindows(olvu);

  // A plain click lower in the same terminal: its press takes the button away (once Olvu
  // gets to it), and its release brings nothing back. It comes after the terminal's
  // multi-click time (250 ms): sooner, xterm counts it as the double click's third click and
  // selects the whole lines, a new selection that is rightly offered.
  QThread::msleep(700);
  click(word + QPoint(60, 30));
  EXPECT_TRUE(waitFor([&] { return buttonWindows(olvu).isEmpty(); }))
      << "the button stayed: " << describeWindows(olvu);
  EXPECT_FALSE(test::waitUntil([&] { return !buttonWindows(olvu).isEmpty(); },
                               std::chrono::milliseconds(1500), std::chrono::milliseconds(50)))
      << "the old selection was offered again: " << describeWindows(olvu);
  // The other word, double-clicked: a new selection.
  click(word + QPoint(70, 0), 2);
  EXPECT_TRUE(waitFor([&] { return !buttonWindows(olvu).isEmpty(); })) << describeWindows(olvu);
  terminal.kill();
  terminal.waitForFinished(5000);
  stop(olvu);
}

// A selection its owner marks secret (a password manager's) gets no button; the same owner's
// plain selection does.
TEST_F(OlvuSelectedTextTest, SecretSelectionGetsNoButton) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QWidget front;
  ASSERT_TRUE(bringToFront(front));
  test::X11TestClipboardOwner owner("PRIMARY");
  owner.setClientFacts(QCoreApplication::applicationPid(), "OlvuSecretOwner");
  const QPoint inside = front.geometry().center();

  ASSERT_TRUE(owner.copy({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}));
  click(inside);
  const bool shown =
      test::waitUntil([&] { return !buttonWindows(olvu).isEmpty(); },
                      std::chrono::milliseconds(1500), std::chrono::milliseconds(50));
  EXPECT_FALSE(shown) << describeWindows(olvu);

  ASSERT_TRUE(owner.copy({{"UTF8_STRING", "plain words"}}));
  click(inside + QPoint(10, 0));
  EXPECT_TRUE(waitFor([&] { return !buttonWindows(olvu).isEmpty(); })) << describeWindows(olvu);
  stop(olvu);
}

// A selection cleared while its owner keeps it (it now answers nothing) is not copied by a
// button offered before: its click copies only a selection a fresh reading still holds.
TEST_F(OlvuSelectedTextTest, TheButtonNeverCopiesASelectionGoneSinceItWasOffered) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QWidget front;
  ASSERT_TRUE(bringToFront(front));
  test::X11TestClipboardOwner owner("PRIMARY");
  owner.setClientFacts(QCoreApplication::applicationPid(), "OlvuClearedOwner");
  ASSERT_TRUE(owner.copy({{"UTF8_STRING", "gone since"}}));
  clickAt(front.geometry().center());
  QRect button;
  ASSERT_TRUE(waitFor([&] { return !(button = buttonWindows(olvu).value(0)).isEmpty(); }))
      << describeWindows(olvu);

  owner.serve({});
  // Beside the dot (5 px in from the left edge) it expands; its click copies nothing.
  glidePointerTo(QPoint(button.left() + 8, button.center().y()));
  QThread::msleep(300);
  runTool("xdotool", {"click", "1"});
  EXPECT_TRUE(waitFor([&] { return buttonWindows(olvu).isEmpty(); })) << describeWindows(olvu);
  EXPECT_FALSE(test::waitUntil([&] { return storedTexts().contains("gone since"); },
                               std::chrono::milliseconds(1500), std::chrono::milliseconds(50)))
      << "the button copied a selection gone since it was offered";
  stop(olvu);
}

} // namespace
} // namespace olvu
