#include "quickpaste/searchbar/quick_paste_search_bar.h"

#include "foundation/manual_clock.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/recording_search_services_fixture.h"
#include "quickpaste/searchbar/search_deletion_particles.h"
#include "quickpaste/searchbar/search_prompt_view.h"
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
    waitUntil([&] { return window.isActiveWindow(); }, 5s);
    bar.field()->setFocus();
    waitUntil([&] { return bar.field()->hasFocus(); }, 5s);
  }
  QString windowId() const { return QString::number(window.winId()); }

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
  runTool("xdotool", {"type", "--delay", "30", "zebra"});
  ASSERT_TRUE(waitUntil([&] { return screen.state.searchText() == "zebra"; }, 5s))
      << screen.state.searchText().toStdString();
  EXPECT_FALSE(screen.bar.prompt()->isVisible());
  EXPECT_TRUE(screen.bar.isClearButtonShown());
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
  if (!qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "the parent's part";
  if (QStandardPaths::findExecutable("fcitx5").isEmpty() ||
      QStandardPaths::findExecutable("dbus-daemon").isEmpty())
    GTEST_SKIP() << "fcitx5 is not installed (scripts/install-deps)";

  test::TempDir home;
  QDir().mkpath(home.file("config/fcitx5"));
  QFile profile(home.file("config/fcitx5/profile"));
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  profile.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
                "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
                "[GroupOrder]\n0=Default\n");
  profile.close();
  // Every new input context starts with pinyin on: the field does not depend on the method
  // having seen its focus before it is asked to switch on.
  QFile config(home.file("config/fcitx5/config"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("[Behavior]\nActiveByDefault=True\n");
  config.close();

  QProcess bus;
  bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  ASSERT_TRUE(bus.waitForReadyRead(5000));
  const QString address = QString::fromUtf8(bus.readLine()).trimmed();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", address);
  env.insert("XDG_CONFIG_HOME", home.file("config"));
  env.insert("XDG_DATA_HOME", home.file("data"));
  QProcess fcitx;
  fcitx.setProcessEnvironment(env);
  fcitx.start("fcitx5", {"--disable", "all", "--enable",
                         "pinyin,xim,dbus,dbusfrontend,fcitx4frontend,ibusfrontend,waylandim,"
                         "xcb,keyboard,notificationitem,punctuation,classicui,imselector"});
  ASSERT_TRUE(fcitx.waitForStarted(5000));
  // Ready once it answers on the bus.
  QProcess remote;
  remote.setProcessEnvironment(env);
  const bool ready = waitUntil(
      [&] {
        remote.start("fcitx5-remote", {});
        remote.waitForFinished(2000);
        return remote.exitCode() == 0 && !remote.readAll().trimmed().isEmpty();
      },
      10s, 200ms);
  ASSERT_TRUE(ready) << "fcitx5 did not come up";

  QProcess child;
  env.insert(kChildVariable, "1");
  env.insert("QT_IM_MODULE", "fcitx");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=SearchBarX11Test.PinyinChild"});
  const bool finished = child.waitForFinished(60000);
  const QByteArray output = child.readAll();
  fcitx.kill();
  fcitx.waitForFinished();
  bus.kill();
  bus.waitForFinished();
  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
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
  runTool("xdotool", {"key", "space"});
  ASSERT_TRUE(
      waitUntil([&] { return screen.state.searchText() == QString::fromUtf8("你好"); }, 10s))
      << screen.state.searchText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !screen.controller.isSearchTextComposing(); }, 5s));
  screen.clock.advance(1s);
  EXPECT_EQ(screen.services.calls, QStringList{QString::fromUtf8("reload '你好' reset")});
}

} // namespace
} // namespace olvu
