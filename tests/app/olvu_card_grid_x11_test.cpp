// The card grid in the running program: cards in their order, a double click pastes, the
// context menu deletes after its undo window or not when undone, an open menu keeps the
// panel up, an open preview follows the selected card, and a card dragged out of the panel
// leaves the window manager running; after the save dialog the panel has the keyboard.
#include "olvu_process_fixture.h"

#include "quickpaste/panel/quick_paste_panel_view_state.h"
#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QDir>
#include <QThread>
#include <QUrl>

namespace olvu {
namespace {

using test::runTool;
using namespace std::chrono_literals;

class OlvuCardGridTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  // Summons the panel and returns the screen point of each card's centre.
  QList<QPoint> showPanel(const QProcess& olvu) {
    const QRect window = summonPanelWindow(olvu);
    EXPECT_FALSE(window.isEmpty()) << "the panel did not show: " << describeWindows(olvu);
    QuickPastePanelViewState state;
    state.panelWidth = window.width();
    const QRectF grid = state.cardGridRect();
    // The chrome sits at the bottom of the window.
    const double top = window.bottom() + 1 - state.windowHeight() + grid.top();
    QList<QPoint> centres;
    for (int i = 0; i < 3; ++i)
      centres << QPoint(int(window.x() + grid.left() + i * 206 + 100), int(top + 73));
    QThread::msleep(300); // the first page lands
    return centres;
  }

  static void click(QPoint at, const char* button = "1", bool twice = false) {
    runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    QStringList args = {"click"};
    if (twice)
      args << "--repeat"
           << "2"
           << "--delay"
           << "80";
    runTool("xdotool", args << button);
  }
};

TEST_F(OlvuCardGridTest, CardsPasteDeleteAndUndo) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));

  const QStringList texts = {"first copy", "second copy", "third copy"};
  for (const QString& text : texts) {
    test::xclipIn("UTF8_STRING", text.toUtf8());
    ASSERT_TRUE(waitFor([&] { return storedTexts().contains(text); }));
  }

  // Newest first: the second card is the second newest copy.
  QList<QPoint> cards = showPanel(olvu);
  click(cards[1], "1", true);
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), "second copy");
  ASSERT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));

  // "删除" is the menu's last row: it goes after the undo window, the others stay.
  cards = showPanel(olvu);
  click(cards[0], "3");
  QThread::msleep(300);
  runTool("xdotool", {"key", "Up", "Return"});
  QThread::msleep(1000);
  EXPECT_TRUE(storedTexts().contains("third copy")) << "still in its undo window";
  ASSERT_TRUE(waitFor([&] { return !storedTexts().contains("third copy"); }));
  EXPECT_TRUE(storedTexts().contains("second copy"));
  EXPECT_TRUE(storedTexts().contains("first copy"));

  // "撤销" within the window keeps it.
  QThread::msleep(600);
  click(cards[0], "3");
  QThread::msleep(300);
  runTool("xdotool", {"key", "Up", "Return"});
  QThread::msleep(300);
  click(cards[0] + QPoint(0, -73 + 92 + 10)); // the undo button on the card
  QThread::msleep(3000);
  EXPECT_TRUE(storedTexts().contains("second copy"));

  // An open menu, and the moment after it, keep an outside click from hiding the panel.
  click(cards[0], "3");
  QThread::msleep(300);
  click(QPoint(5, 5));
  QThread::msleep(150);
  EXPECT_FALSE(panelWindowOf(olvu).isEmpty()) << "the click that closed the menu hid the panel";
  stop(olvu);
}

// The desktop pet perches on the panel (the default); a card dragged up out of the panel
// sends the panel away while the pet still follows it, and openbox, which dies on a restack
// by a window it no longer manages, keeps every window framed.
TEST_F(OlvuCardGridTest, DraggingACardOutLeavesTheWindowManagerRunning) {
  const auto managerCheck = [] {
    const QString out = runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    const qsizetype at = out.indexOf(QLatin1String("# "));
    return at < 0 ? QString() : out.mid(at + 2).trimmed();
  };
  const auto managerRuns = [](const QString& id) {
    return !id.isEmpty() && runTool("xwininfo", {"-id", id}).contains(QLatin1String("Map State"));
  };
  const QString manager = managerCheck();
  ASSERT_TRUE(managerRuns(manager)) << "needs openbox";
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_TRUE(copyEachStored({"a card to drag out"}));
  const QList<QPoint> cards = showPanel(olvu);
  // The pet has come onto the panel.
  waitFor([&] {
    return runTool("xdotool", {"search", "--onlyvisible", "--name", "Olvu Pet Perched"})
               .trimmed()
               .size() > 0;
  });
  QThread::msleep(500);
  runTool("xdotool",
          {"mousemove", "--sync", QString::number(cards[0].x()), QString::number(cards[0].y())});
  runTool("xdotool", {"mousedown", "1"});
  for (int dy = 5; dy <= 400; dy += 15) {
    runTool("xdotool",
            {"mousemove", QString::number(cards[0].x()), QString::number(cards[0].y() - dy)});
    QThread::msleep(40);
  }
  QThread::msleep(800);
  runTool("xdotool", {"mouseup", "1"});
  QThread::msleep(1000);
  EXPECT_TRUE(managerRuns(manager)) << "openbox died during the drag";
  stop(olvu);
}

// Ctrl+S on a file card, the save dialog, Return: once the dialog closes the panel has the
// keyboard again, so the next key (Escape) goes to it, not to the window behind.
TEST_F(OlvuCardGridTest, AfterTheSaveDialogThePanelHasTheKeyboard) {
  extraEnvironment_.insert("HOME", home_.file("user"));
  QDir().mkpath(home_.file("user"));
  const QString source = home_.write("notes.txt", "quarterly figures");
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  test::xclipIn("text/uri-list", QUrl::fromLocalFile(source).toEncoded() + "\r\n");
  ASSERT_TRUE(waitFor([&] { return storedTexts().contains("notes.txt"); }));
  showPanel(olvu);
  const QString panel = activeWindow();
  ASSERT_EQ(panel, panelWindowOf(olvu)) << describeWindows(olvu);

  runTool("xdotool", {"key", "ctrl+s"});
  ASSERT_TRUE(waitFor([&] {
    const QString active = activeWindow();
    return !active.isEmpty() && active != panel && appWindowsOf(olvu).contains(active);
  })) << "no save dialog";
  const QString saved = home_.file("user/saved.txt");
  runTool("xdotool", {"key", "ctrl+a"});
  runTool("xdotool", {"type", "--delay", "20", saved});
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); })) << "nothing saved";
  EXPECT_TRUE(waitFor([&] { return activeWindow() == panel; }))
      << "the keyboard went to " << activeWindow().toStdString();
  runTool("xdotool", {"key", "Escape"});
  EXPECT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); })) << "Escape missed the panel";
  stop(olvu);
}

// Space opens the preview of the selected card; moving the selection with the arrows or a
// click moves the one preview to the card now selected.
TEST_F(OlvuCardGridTest, AnOpenPreviewFollowsTheSelectedCard) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_TRUE(copyEachStored({"first copy", "second copy", "third copy"}));
  const QList<QPoint> cards = showPanel(olvu);
  // The preview window is titled with the text it shows; one preview at a time.
  const auto previewShows = [&](const QString& text) {
    return waitFor([&] {
      QStringList titles;
      for (const QString& id : appWindowsOf(olvu)) {
        const QString title = runTool("xdotool", {"getwindowname", id}).trimmed();
        if (title.endsWith(QLatin1String(" copy"))) titles << title;
      }
      return titles == QStringList{text};
    });
  };
  runTool("xdotool", {"key", "space"});
  ASSERT_TRUE(previewShows("third copy")) << "Space previews the selected (newest) card";
  runTool("xdotool", {"key", "Right"});
  EXPECT_TRUE(previewShows("second copy")) << "Right: the preview follows";
  click(cards[2]);
  EXPECT_TRUE(previewShows("first copy")) << "a click: it follows";
  runTool("xdotool", {"key", "Left", "Left"});
  EXPECT_TRUE(previewShows("third copy")) << "back to the first card";
  stop(olvu);
}

} // namespace
} // namespace olvu
