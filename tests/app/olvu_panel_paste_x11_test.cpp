// The road of a paste in the running program: a text copied while a window is in front,
// the panel summoned by its global key, Return, and the text arrives in that window; a word
// typed into the panel's search field first leaves only the matching cards.
#include "olvu_process_fixture.h"

#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QRect>
#include <QThread>

namespace olvu {
namespace {

using test::runTool;
using namespace std::chrono_literals;

class OlvuPanelPasteTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }
};

TEST_F(OlvuPanelPasteTest, HotKeyThenReturnPastesTheCopiedTextIntoTheWindowInFront) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));

  const QString text = QStringLiteral("从面板粘贴 ✓ 😀 end");
  test::xclipIn("UTF8_STRING", text.toUtf8());
  ASSERT_TRUE(waitFor([&] { return storedTexts().contains(text); }));

  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty()) << "the panel did not show with the keyboard";

  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), text);
  EXPECT_EQ(target.pastes(), 1);
  // The target is in front again and the paste did not become a second item.
  EXPECT_TRUE(waitFor([&] { return activeWindow() == QString::number(target.window); }));
  EXPECT_EQ(storedTexts().count(text), 1);
  EXPECT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));
  stop(olvu);
}

// The user's road with three copies: the panel shows centred at the bottom of the screen,
// above the others and out of the taskbar; Right, Return pastes the second copy once. A click
// inside the panel keeps it; a click in the window behind dismisses it.
TEST_F(OlvuPanelPasteTest, RightThenReturnPastesTheSecondCopyAndAClickBehindDismisses) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  ASSERT_TRUE(copyEachStored({"first copy", "second copy", "third copy"}));

  const QRect frame = summonPanelWindow(olvu);
  ASSERT_FALSE(frame.isEmpty()) << "the panel did not show";
  // Right goes in as soon as the panel is there: the cards it moves over are the store's.
  runTool("xdotool", {"key", "Right"});
  const QString panel = panelWindowOf(olvu);
  const QStringList size =
      runTool("xdotool", {"getdisplaygeometry"}).trimmed().split(u' ', Qt::SkipEmptyParts);
  const QRect root(0, 0, size.value(0).toInt(), size.value(1).toInt());
  // Its width follows the screen (the panel flows' rule); it stays inside it.
  EXPECT_GT(frame.width(), 0);
  EXPECT_LE(frame.width(), root.width());
  EXPECT_NEAR(frame.center().x(), root.center().x(), 1);
  EXPECT_NEAR(frame.bottom() + 1, root.bottom() + 1 - 10, 1);
  const QString state = runTool("xprop", {"-id", panel, "_NET_WM_STATE"});
  EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
  EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();

  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), "second copy");
  EXPECT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));
  EXPECT_TRUE(waitFor([&] { return activeWindow() == QString::number(target.window); }));
  QThread::msleep(500);
  EXPECT_EQ(target.pastes(), 1);

  const QRect again = summonPanelWindow(olvu);
  ASSERT_FALSE(again.isEmpty()) << "the panel did not show again";
  QThread::msleep(400); // clicks in the first moments after a showing do not dismiss
  runTool("xdotool", {"mousemove", QString::number(again.left() + 40),
                      QString::number(again.bottom() - 20), "click", "1"});
  QThread::msleep(400);
  EXPECT_FALSE(panelWindowOf(olvu).isEmpty()) << "a click inside dismissed the panel";
  const QRect behind = windowGeometry(QString::number(target.window));
  runTool("xdotool", {"mousemove", QString::number(behind.center().x()),
                      QString::number(behind.top() + 10), "click", "1"});
  EXPECT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));
  stop(olvu);
}

// With the paste destination "复制到剪贴板" chosen, Return puts the card on the clipboard and
// leaves the window in front untouched.
TEST_F(OlvuPanelPasteTest, InClipboardModeReturnCopiesWithoutPastingIntoTheWindowInFront) {
  home_.write("config/com.brinmoor.olvu/com.brinmoor.olvu.json",
              R"({"olvu.firstLaunchOnboardingCompleted": true,
                  "quickPasteSeedContentInstallationApplied": true,
                  "olvu.quickPasteLaunchAtLoginPrompt.count": 2,
                  "olvu.pasteDestinationMode": "clipboard"})");
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  ASSERT_TRUE(copyEachStored({"older copy", "newest copy"}));

  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty()) << "the panel did not show";
  runTool("xdotool", {"key", "Right"});
  runTool("xdotool", {"key", "Return"});
  EXPECT_TRUE(waitFor([&] { return test::xclipOut("UTF8_STRING") == "older copy"; }));
  EXPECT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));
  QThread::msleep(800);
  EXPECT_EQ(target.pastes(), 0);
  stop(olvu);
}

TEST_F(OlvuPanelPasteTest, AWordTypedIntoTheSearchFieldLeavesTheMatchForReturn) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  // The match is neither the newest nor the oldest copy.
  ASSERT_TRUE(copyEachStored({"apple pie", "zebra stripes", "banana split"}));

  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty()) << "the panel did not show";
  QThread::msleep(300); // the first page lands
  runTool("xdotool", {"type", "--delay", "80", "zebra"});
  // The cards are filtered a second after the last key; the list then leads with the match.
  QThread::msleep(1800);
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), "zebra stripes");
  EXPECT_EQ(target.pastes(), 1);
  EXPECT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));
  stop(olvu);
}

// An early summons shows the invitation to start at login over the cards, 2 s after the panel
// came: the keys typed for the cards then go to the invitation, and none pastes blindly
// under it. Escape dismisses it, and the cards have the keyboard again.
TEST_F(OlvuPanelPasteTest, KeysGoToTheLaunchAtLoginInvitationNotTheCardsUnderIt) {
  seedLaterLaunchBeforeTheInvitation();
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyEachStored({"first copy", "second copy"}));
  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty()) << "the panel did not show";
  // The invitation counts itself in the user defaults as it shows.
  ASSERT_TRUE(waitFor([&] { return launchAtLoginInvitationCount() == 1; })) << "no invitation";
  // The count is written as the invitation comes up, before the panel has laid it out: a key
  // the X server stamps before that moment is still the cards' (the user could not see the
  // invitation yet), and a busy machine takes a while to get there.
  QThread::msleep(1500);

  runTool("xdotool", {"key", "Right"});
  runTool("xdotool", {"key", "Return"});
  QThread::msleep(1500);
  EXPECT_EQ(target.pastes(), 0) << "a card pasted under the invitation";

  // Its "later" took the Return; the cards have the keys again.
  ASSERT_FALSE(panelWindowOf(olvu).isEmpty());
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), QStringLiteral("second copy"));
  stop(olvu);
}

} // namespace
} // namespace olvu
