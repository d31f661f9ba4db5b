/*
 * Runs the application launcher and the recent-applications panel against a live X server, and
 * skips its tests where there is none. The first fixture points the XDG data folders at a
 * temporary directory, so that desktop entries written by a test are listed, parsed and launched
 * like installed ones. The second builds the panel controller on the real X11 window system and
 * pointer monitor, but gives it fixed records, a callback that only notes ids, and a manual clock.
 * Input and window state go through xdotool, xwininfo and xprop, so results arrive asynchronously
 * and are polled with a time limit.
 */
#include "features/launcher/recent_applications_launcher_controller.h"
#include "foundation/manual_clock.h"
#include "foundation/regular_file.h"
#include "platform/linux/qt_process_launcher.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_workspace.h"
#include "search/application_launcher.h"
#include "search/installed_applications_scan.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;
using test::waitUntil;

// A reply that is not a number reads as 0, which matches no real window, so a caller that polls
// simply tries again.
quint32 activeWindow() {
  return runTool("xdotool", {"getactivewindow"}).toUInt();
}

// The search prints one window id per line; empty parts are skipped so that no match counts as 0
// and a final newline adds nothing.
int windowsOfClass(const QString& wmClass) {
  return int(
      runTool("xdotool", {"search", "--class", wmClass}).split('\n', Qt::SkipEmptyParts).size());
}

// Applications in a private XDG data folder, started by the real launcher on the X server.
class LaunchX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    // The environment belongs to the whole process, so the old values are kept here for TearDown
    // to put back.
    savedDataDirs_ = qgetenv("XDG_DATA_DIRS");
    savedDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", dir_.file("share").toUtf8());
    qputenv("XDG_DATA_HOME", dir_.file("home").toUtf8());
    // Writes each argument it gets, NUL-terminated, then renames the file into place.
    probe_ = dir_.write("bin/args-probe",
                        "#!/bin/sh\nout=\"$(dirname \"$0\")/args\"\n"
                        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                        "mv \"$out.tmp\" \"$out\"\n");
    // The Exec line names the script itself, not a shell, so the file needs its execute bit to
    // start.
    QFile::setPermissions(probe_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Waiting after the kill lets the terminal's process end before its QProcess is destroyed. Both
  // calls do nothing in a test that never started it.
  void TearDown() override {
    terminal_.kill();
    terminal_.waitForFinished(5000);
    qputenv("XDG_DATA_DIRS", savedDataDirs_);
    qputenv("XDG_DATA_HOME", savedDataHome_);
  }
  // Reads and parses an entry straight from the private folder, without a scan. An unreadable file
  // gives nullopt, so callers assert the result before they use it.
  std::optional<DesktopEntry> entry(const QString& id) {
    const QString path = dir_.file(QStringLiteral("share/applications/%1.desktop").arg(id));
    const auto bytes = readRegularFile(path, 1 << 20);
    return bytes ? parseDesktopEntry(*bytes, id, path, {}) : std::nullopt;
  }

  test::TempDir dir_;
  QByteArray savedDataDirs_;
  QByteArray savedDataHome_;
  QString probe_;
  QProcess terminal_;
  X11Workspace workspace_;
  QtProcessLauncher processes_;
  // Built from the two members above it, which must stay declared first: members are constructed
  // in order and destroyed in reverse.
  ApplicationLauncher launcher_{workspace_, processes_};
};

TEST_F(LaunchX11Test, ExecStartsItsProgramWithTheExactArguments) {
  dir_.write("share/applications/org.olvu.ArgsProbe.desktop",
             QStringLiteral("[Desktop Entry]\nType=Application\nName=Args Probe\n"
                            "Exec=%1 \"two words\" 100%% %U \"say \\\\\"hi\\\\\"\" --last\n")
                 .arg(probe_)
                 .toUtf8());
  const auto listed = InstalledApplicationsScan::scan({dir_.file("share/applications")}, {}, {});
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].bundleId, QStringLiteral("org.olvu.ArgsProbe"));
  const auto probe = entry(QStringLiteral("org.olvu.ArgsProbe"));
  ASSERT_TRUE(probe);
  ASSERT_EQ(launcher_.launch(*probe), ApplicationLauncher::Outcome::started);
  // This name appears only with the script's final rename, so once it exists the list of arguments
  // is complete.
  const QString out = dir_.file("bin/args");
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(out); }, std::chrono::seconds(10),
                        std::chrono::milliseconds(20)));
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QByteArray> arguments = file.readAll().split('\0');
  // A NUL ends every argument, so four arguments split into five pieces, the last one empty.
  arguments.removeLast();
  EXPECT_EQ(arguments, (QList<QByteArray>{"two words", "100%", "say \"hi\"", "--last"}));
}

TEST_F(LaunchX11Test, ARunningApplicationIsActivatedNotStartedAgain) {
  dir_.write("share/applications/org.olvu.LaunchProbe.desktop",
             "[Desktop Entry]\nType=Application\nName=Launch Probe\n"
             "Exec=xterm -class OlvuLaunchProbe\nStartupWMClass=OlvuLaunchProbe\n");
  // Started directly and not through the launcher, so the workspace has to recognise the
  // application by itself.
  terminal_.start("xterm", {"-class", "OlvuLaunchProbe"});
  // Launching before the workspace lists the application would start a second copy, so the test
  // waits for its id first.
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const RunningApplication& app : workspace_.runningApplications())
          if (app.bundleId() == QStringLiteral("org.olvu.LaunchProbe")) return true;
        return false;
      },
      std::chrono::seconds(10), std::chrono::milliseconds(50)));
  const auto probe = entry(QStringLiteral("org.olvu.LaunchProbe"));
  ASSERT_TRUE(probe);
  EXPECT_EQ(launcher_.launch(*probe), ApplicationLauncher::Outcome::activated);
  // The condition never holds, so this is a plain half-second pause: a second terminal, if one was
  // started, gets time to open its window before the count.
  waitUntil([] { return false; }, std::chrono::milliseconds(500), std::chrono::milliseconds(20));
  EXPECT_EQ(windowsOfClass(QStringLiteral("OlvuLaunchProbe")), 1);
}

// The launcher window on the X server, over a manual clock so the click grace is exact.
class LauncherX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  }
  quint32 panelWindow() const { return static_cast<quint32>(controller_.panel()->winId()); }
  // Asks the X server for the map state, which can lag behind what Qt believes about the widget.
  bool panelViewable() const {
    return runTool("xwininfo", {"-id", QString::number(panelWindow())}).contains("IsViewable");
  }

  ManualClock clock_;
  X11PanelWindowSystem windowSystem_;
  X11GlobalPointerMonitor pointer_;
  QStringList launched_;
  // Holds references to the members above, and its second callback writes to launched_, so it has
  // to be declared last.
  RecentApplicationsLauncherController controller_{
      {[](qsizetype) {
         RecentAppRecord a, b;
         a.bundleId = QStringLiteral("org.example.First");
         a.appName = QStringLiteral("First");
         b.bundleId = QStringLiteral("org.example.Second");
         b.appName = QStringLiteral("Second");
         return QList<RecentAppRecord>{a, b};
       },
       [this](const QString& id) { launched_ << id; },
       {},
       {}},
      {windowSystem_, &pointer_, clock_,
       [] { return QRectF(QGuiApplication::primaryScreen()->availableGeometry()); },
       [] { return QGuiApplication::primaryScreen()->geometry(); }}};
};

TEST_F(LauncherX11Test, ShowsAtTheBottomCentreTakesKeysAndClosesOnLateOutsideClicks) {
  controller_.show();
  ASSERT_TRUE(waitUntil([&] { return activeWindow() == panelWindow(); }, std::chrono::seconds(10),
                        std::chrono::milliseconds(50)))
      << activeWindow() << " " << panelWindow() << " " << panelViewable();
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = controller_.panel()->frameGeometry();
  EXPECT_EQ(frame.size(), QSize(366, 130));
  // QRect::bottom() is the last row inside, so 1 is added on both sides to compare true edges.
  // With a work area ending at 1080 the frame ends at 1062, an 18 pixel gap.
  EXPECT_EQ(frame.bottom() + 1, work.bottom() + 1 - 18);
  EXPECT_EQ(frame.center().x(), work.center().x());
  const QString states = runTool("xprop", {"-id", QString::number(panelWindow()), "_NET_WM_STATE"});
  EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();

  // One step right moves from the first record to the second, so Return has to open Second.
  runTool("xdotool", {"key", "--window", QString::number(panelWindow()), "Right", "Return"});
  ASSERT_TRUE(waitUntil([&] { return !launched_.isEmpty(); }, std::chrono::seconds(5),
                        std::chrono::milliseconds(20)));
  EXPECT_EQ(launched_, QStringList{QStringLiteral("org.example.Second")});
  EXPECT_TRUE(waitUntil([&] { return !panelViewable(); }, std::chrono::seconds(5),
                        std::chrono::milliseconds(50)));

  // A click elsewhere at once is within the grace; one after it closes the launcher.
  controller_.show();
  ASSERT_TRUE(waitUntil([&] { return panelViewable(); }, std::chrono::seconds(5),
                        std::chrono::milliseconds(50)));
  // Five pixels inside the top left corner of the work area, far from the panel at the bottom
  // centre.
  runTool("xdotool", {"mousemove", QString::number(work.left() + 5),
                      QString::number(work.top() + 5), "click", "1"});
  // Real time passes so that the click can arrive, while the manual clock stands still and keeps
  // the launcher within its grace.
  waitUntil([] { return false; }, std::chrono::milliseconds(400), std::chrono::milliseconds(20));
  EXPECT_TRUE(controller_.isVisible());
  clock_.advance(std::chrono::milliseconds(180));
  // The pointer has not moved, so this is the same outside click, now 180 ms later on the
  // launcher's clock.
  runTool("xdotool", {"click", "1"});
  EXPECT_TRUE(waitUntil([&] { return !controller_.isVisible(); }, std::chrono::seconds(5),
                        std::chrono::milliseconds(20)));
  // Still only the launch made from the keyboard: the outside clicks opened nothing.
  EXPECT_EQ(launched_.size(), 1);
}

} // namespace
} // namespace olvu
