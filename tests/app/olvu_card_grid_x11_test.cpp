// The card grid in the running program: cards in their order, a double click pastes, the
// context menu deletes after its undo window or not when undone, and an open menu keeps
// the panel up.
#include "olvu_process_fixture.h"

#include "quickpaste/panel/quick_paste_panel_view_state.h"
#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QThread>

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
    EXPECT_FALSE(window.isEmpty()) << "the panel did not show";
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

} // namespace
} // namespace olvu
