/*
 * Drives the search bar with real X11 key events from xdotool, while the pause before a search
 * runs on a ManualClock that moves when a test advances it. Keys go through the window system into
 * the field, from there into the panel state and the controller, and end as lines in the recording
 * services. The pinyin check takes two processes: the parent test starts a Fcitx session and runs
 * this same program again, and the child test does the typing there. Tests skip themselves where
 * the display or the input method is not available.
 */
#include "quickpaste/searchbar/quick_paste_search_bar.h"

#include "foundation/manual_clock.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/recording_search_services_fixture.h"
#include "quickpaste/searchbar/search_deletion_particles.h"
#include "quickpaste/searchbar/search_prompt_view.h"
#include "support/fcitx_session.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::runTool;
using test::waitUntil;

// The bar in a window of its own, active and with the keyboard focus in the field.
class OnScreenBar {
public:
  OnScreenBar() {
    window.resize(600, 60);
    bar.setParent(&window);
    bar.setGeometry(0, 8, 600, 44);
    window.setWindowTitle(QStringLiteral("OlvuSearchBarTest"));
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so activation is awaited
    // before the field asks for focus.
    waitUntil([&] { return window.isActiveWindow(); }, 5s);
    bar.field()->setFocus();
    waitUntil([&] { return bar.field()->hasFocus(); }, 5s);
  }
  QString windowId() const { return QString::number(window.winId()); }

  // Order matters: the controller and the bar are built from the members above them. The bar also
  // comes after the window, so it is destroyed first and leaves its parent before the window
  // deletes its remaining children.
  ManualClock clock;
  QuickPastePanelFlowState state;
  RecordingSearchServices services;
  QuickPasteSearchController controller{clock, state, services};
  QWidget window;
  QuickPasteSearchBar bar{clock, state, controller};
};

TEST(SearchBarX11Test, TypedKeysReachTheFieldAndOneSearchRunsAfterThePause) {
  if (!test::hasDisplay()) GTEST_SKIP() << "no display";
  OnScreenBar screen;
  // No window is named, so the keys go to whatever holds the X focus.
  runTool("xdotool", {"type", "--delay", "30", "zebra"});
  ASSERT_TRUE(waitUntil([&] { return screen.state.searchText() == "zebra"; }, 5s))
      << screen.state.searchText().toStdString();
  EXPECT_FALSE(screen.bar.prompt()->isVisible());
  EXPECT_TRUE(screen.bar.isClearButtonShown());
  // The manual clock stood still while the five keys arrived, so this second ends the pause once
  // and gives one reload for the whole word.
  screen.clock.advance(1s);
  EXPECT_EQ(screen.services.calls, QStringList{"reload 'zebra' reset"});
  runTool("xdotool", {"key", "BackSpace"});
  ASSERT_TRUE(waitUntil([&] { return screen.state.searchText() == "zebr"; }, 5s));
  EXPECT_FALSE(screen.bar.particles().particles().isEmpty()) << "the deleted a crumbles";
}

// Pinyin through Fcitx 5 needs the method running before the application starts, so this
// test starts a session bus and Fcitx 5 of its own and runs the typing part as a second
// process of this program that talks to them.
const char* const kChildVariable = "OLVU_FCITX_CHILD";

TEST(SearchBarX11Test, PinyinComposesInTheFieldAndCommitsChinese) {
  if (!test::hasDisplay()) GTEST_SKIP() << "no display";
  // Keeps a process that is already the child from starting another one.
  if (!qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "the parent's part";
  test::FcitxSession session;
  if (!session.start()) {
    if (!session.skipReason().isEmpty()) GTEST_SKIP() << session.skipReason().toStdString();
    FAIL() << session.failure().toStdString();
  }

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The session's settings go into a copy of the environment, so only the child sees them.
  session.addTo(env);
  env.insert(kChildVariable, "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=SearchBarX11Test.PinyinChild"});
  const bool finished = child.waitForFinished(60000);
  const QByteArray output = child.readAll();
  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // A skipped test also exits with code 0, as does a filter that matches nothing. The summary text
  // tells these apart from a real pass.
  if (output.contains("[  SKIPPED ] 1 test")) GTEST_SKIP() << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(SearchBarX11Test, PinyinChild) {
  if (qEnvironmentVariableIsEmpty(kChildVariable))
    GTEST_SKIP() << "runs as the pinyin test's second process";
  OnScreenBar screen;
  // Turn the method on for the focused field.
  const bool pinyinOn = waitUntil(
      [&] {
        // The request is repeated at each poll and the state then read back; fcitx5-remote prints
        // 2 when the input method is active.
        runTool("fcitx5-remote", {"-o"});
        return runTool("fcitx5-remote", {}).trimmed() == "2";
      },
      10s, 200ms);
  if (!pinyinOn) GTEST_SKIP() << "fcitx5 did not switch pinyin on for the field";
  runTool("xdotool", {"type", "--delay", "60", "nihao"});
  ASSERT_TRUE(waitUntil([&] { return screen.bar.field()->hasPreedit(); }, 10s));
  ASSERT_TRUE(waitUntil([&] { return screen.controller.isSearchTextComposing(); }, 5s));
  EXPECT_TRUE(screen.state.searchText().isEmpty()) << "nothing committed yet";
  EXPECT_FALSE(screen.bar.prompt()->isVisible());
  EXPECT_FALSE(screen.bar.isLauncherShown());
  EXPECT_TRUE(screen.bar.particles().particles().isEmpty());
  // Space accepts the highlighted candidate, which turns the preedit into committed text.
  runTool("xdotool", {"key", "space"});
  ASSERT_TRUE(
      waitUntil([&] { return screen.state.searchText() == QString::fromUtf8("你好"); }, 10s))
      << screen.state.searchText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !screen.controller.isSearchTextComposing(); }, 5s));
  screen.clock.advance(1s);
  // One line in the whole list shows that the composing letters never reached a search.
  EXPECT_EQ(screen.services.calls, QStringList{QString::fromUtf8("reload '你好' reset")});
}

} // namespace
} // namespace olvu
