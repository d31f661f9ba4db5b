#include "platform/linux/x11_workspace.h"

#include "support/temp_dir.h"
#include "support/x11_clipboard_tools.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;

// Waits for the window to be shown, not only made: one the window manager maps after the test
// minimised it would take the focus and come back.
quint32 windowOfClass(const QString& wmClass) {
  const QString out = runTool("xdotool", {"search", "--sync", "--onlyvisible", "--class", wmClass});
  return out.split('\n').value(0).toUInt();
}

// Waits until the workspace names `window`'s application the frontmost one.
bool isFrontmost(X11Workspace& workspace, quint32 window) {
  return QTest::qWaitFor(
      [&] {
        const auto front = workspace.frontmostApplication();
        return front && front->windowId == window;
      },
      10000);
}

class WorkspaceX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    savedDataDirs_ = qgetenv("XDG_DATA_DIRS");
    dir_.write(
        "share/applications/org.olvu.TestTerminal.desktop",
        "[Desktop Entry]\nType=Application\nName=Olvu Test Terminal\nIcon=utilities-terminal\n"
        "Exec=olvu-test-terminal\nStartupWMClass=OlvuTestA\n");
    qputenv("XDG_DATA_DIRS", dir_.file("share").toUtf8());
  }
  void TearDown() override {
    for (QProcess* p : {&clientA_, &clientB_}) {
      p->kill();
      p->waitForFinished(5000);
    }
    qputenv("XDG_DATA_DIRS", savedDataDirs_);
  }

  // Starts both clients; their windows, or 0 for one that did not show.
  std::pair<quint32, quint32> startBoth() {
    clientA_.start("xterm", {"-class", "OlvuTestA"});
    clientB_.start("xterm", {"-class", "OlvuTestB"});
    return {windowOfClass("OlvuTestA"), windowOfClass("OlvuTestB")};
  }

  test::TempDir dir_;
  QByteArray savedDataDirs_;
  QProcess clientA_;
  QProcess clientB_;
};

TEST_F(WorkspaceX11Test, FrontmostFollowsActivationWithOneNotificationPerChange) {
  X11Workspace workspace;
  const auto [windowA, windowB] = startBoth();
  ASSERT_NE(windowA, 0u);
  ASSERT_NE(windowB, 0u);

  auto frontmostIs = [&](quint32 window) { return isFrontmost(workspace, window); };

  runTool("xdotool", {"windowactivate", "--sync", QString::number(windowA)});
  ASSERT_TRUE(frontmostIs(windowA));
  const RunningApplication a = *workspace.frontmostApplication();
  EXPECT_EQ(a.bundleId(), "org.olvu.TestTerminal");
  EXPECT_EQ(a.name(), "Olvu Test Terminal");
  EXPECT_EQ(a.identity.iconName, "utilities-terminal");
  EXPECT_EQ(a.processId, clientA_.processId());

  QSignalSpy spy(&workspace, &Workspace::applicationActivated);
  runTool("xdotool", {"windowactivate", "--sync", QString::number(windowB)});
  ASSERT_TRUE(frontmostIs(windowB));
  QTest::qWait(300); // late or repeated property changes would show up here
  ASSERT_EQ(spy.count(), 1);
  const RunningApplication b = spy.at(0).at(0).value<RunningApplication>();
  EXPECT_EQ(b.bundleId(), "OlvuTestB");
  EXPECT_EQ(b.processId, clientB_.processId());

  EXPECT_TRUE(QTest::qWaitFor([&] { return workspace.runningApplications().size() >= 2; }, 5000));
  bool listsA = false;
  for (const RunningApplication& app : workspace.runningApplications()) {
    listsA = listsA || app.isSameApplication(a);
  }
  EXPECT_TRUE(listsA);

  // Activating through the workspace itself brings the first client back.
  ASSERT_TRUE(workspace.activateApplication(a));
  ASSERT_TRUE(frontmostIs(windowA));
  EXPECT_EQ(spy.count(), 2);
}

// Focus goes back only to a window still shown: a minimised one stays minimised and inactive.
TEST_F(WorkspaceX11Test, FocusReturnsOnlyToAWindowStillShown) {
  X11Workspace workspace;
  const auto [windowA, windowB] = startBoth();
  ASSERT_NE(windowA, 0u);
  ASSERT_NE(windowB, 0u);
  const auto active = [] { return runTool("xdotool", {"getactivewindow"}).trimmed().toUInt(); };
  runTool("xdotool", {"windowactivate", "--sync", QString::number(windowA)});
  runTool("xdotool", {"windowactivate", "--sync", QString::number(windowB)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return active() == windowB; }, 10000));

  RunningApplication a;
  a.windowId = windowA;
  a.processId = clientA_.processId();
  const auto iconic = [&] {
    return runTool("xprop", {"-id", QString::number(windowA), "WM_STATE"}).contains("Iconic");
  };
  runTool("xdotool", {"windowminimize", "--sync", QString::number(windowA)});
  // The window manager may still be busy with the activations above: wait for the minimise.
  ASSERT_TRUE(QTest::qWaitFor(iconic, 10000));
  ASSERT_TRUE(workspace.returnFocusTo(a));
  QTest::qWait(500); // an activation would have landed by now
  EXPECT_NE(active(), windowA);
  EXPECT_TRUE(iconic());

  // Shown again, it gets the focus back.
  runTool("xdotool", {"windowactivate", "--sync", QString::number(windowA)});
  runTool("xdotool", {"windowactivate", "--sync", QString::number(windowB)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return active() == windowB; }, 10000));
  ASSERT_TRUE(workspace.returnFocusTo(a));
  EXPECT_TRUE(QTest::qWaitFor([&] { return active() == windowA; }, 10000));
  EXPECT_FALSE(workspace.returnFocusTo(RunningApplication{}));
}

// A Tk window says nothing of its process (no _NET_WM_PID): the server's client id names
// it, so it is recorded with its process and found again to be brought back.
TEST_F(WorkspaceX11Test, AWindowWithoutItsProcessIdIsNamedByTheServerAndFoundAgain) {
  X11Workspace workspace;
  dir_.write("tk.tcl", "wm title . OlvuTkTarget\nlabel .l -text target\npack .l\n");
  QProcess tk;
  tk.start("wish", {dir_.file("tk.tcl")});
  clientB_.start("xterm", {"-class", "OlvuTestB"});
  const quint32 tkWindow =
      runTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "OlvuTkTarget"})
          .split('\n')
          .value(0)
          .toUInt();
  const quint32 other = windowOfClass("OlvuTestB");
  ASSERT_NE(tkWindow, 0u);
  ASSERT_NE(other, 0u);
  const auto cleanup = qScopeGuard([&] {
    tk.kill();
    tk.waitForFinished(5000);
  });
  const auto frontmostIs = [&](quint32 window) { return isFrontmost(workspace, window); };
  runTool("xdotool", {"windowactivate", "--sync", QString::number(tkWindow)});
  ASSERT_TRUE(frontmostIs(tkWindow));
  const RunningApplication target = *workspace.frontmostApplication();
  EXPECT_EQ(target.processId, tk.processId());
  EXPECT_FALSE(target.identity.isEmpty());

  runTool("xdotool", {"windowactivate", "--sync", QString::number(other)});
  ASSERT_TRUE(frontmostIs(other));
  ASSERT_TRUE(workspace.activateApplication(target));
  EXPECT_TRUE(frontmostIs(tkWindow));
}

} // namespace
} // namespace olvu
