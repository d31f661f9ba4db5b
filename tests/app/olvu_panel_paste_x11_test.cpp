// The road of a paste in the running program: a text copied while a window is in front,
// the panel summoned by its global key, Return, and the text arrives in that window; a word
// typed into the panel's search field first leaves only the matching cards.
#include "olvu_process_fixture.h"

#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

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

  // ⌘⇧V: Super+Shift+V on the desktop.
  static bool summonPanel(const QProcess& olvu) {
    runTool("xdotool", {"key", "super+shift+v"});
    return waitFor([&] {
      const QString panel = panelWindowOf(olvu);
      return !panel.isEmpty() && panel == activeWindow();
    });
  }
};

TEST_F(OlvuPanelPasteTest, HotKeyThenReturnPastesTheCopiedTextIntoTheWindowInFront) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(target.start(home_.file("target.json"), "paste target"));
  ASSERT_TRUE(activate(target.window));

  const QString text = QStringLiteral("从面板粘贴 ✓ 😀 end");
  test::xclipIn("UTF8_STRING", text.toUtf8());
  ASSERT_TRUE(waitFor([&] { return storedTexts().contains(text); }));

  ASSERT_TRUE(summonPanel(olvu)) << "the panel did not show with the keyboard";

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

TEST_F(OlvuPanelPasteTest, AWordTypedIntoTheSearchFieldLeavesTheMatchForReturn) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(target.start(home_.file("target.json"), "paste target"));
  ASSERT_TRUE(activate(target.window));
  // The match is neither the newest nor the oldest copy.
  for (const QString text : {"apple pie", "zebra stripes", "banana split"}) {
    test::xclipIn("UTF8_STRING", text.toUtf8());
    ASSERT_TRUE(waitFor([&] { return storedTexts().contains(text); }));
  }

  ASSERT_TRUE(summonPanel(olvu)) << "the panel did not show";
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

} // namespace
} // namespace olvu
