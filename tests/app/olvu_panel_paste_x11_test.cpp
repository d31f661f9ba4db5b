// The road of a paste in the running program: a text copied while a window is in front,
// the panel summoned by its global key, Return, and the text arrives in that window.
#include "olvu_process_fixture.h"

#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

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
  ASSERT_TRUE(target.start(home_.file("target.json"), "paste target"));
  ASSERT_TRUE(activate(target.window));

  const QString text = QStringLiteral("从面板粘贴 ✓ 😀 end");
  test::xclipIn("UTF8_STRING", text.toUtf8());
  ASSERT_TRUE(waitFor([&] { return storedTexts().contains(text); }));

  // ⌘⇧V: Super+Shift+V on the desktop.
  runTool("xdotool", {"key", "super+shift+v"});
  ASSERT_TRUE(waitFor([&] {
    const QString panel = panelWindowOf(olvu);
    return !panel.isEmpty() && panel == activeWindow();
  })) << "the panel did not show with the keyboard";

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

} // namespace
} // namespace olvu
