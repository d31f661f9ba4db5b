// The notebook window against a real X server with a window manager: the model's show gives
// an active window of the first size centred on the pointer's screen, typed lines get their
// results, Ctrl+M iconifies it and showing again restores it.
#include "app_model_fixture.h"

#include "app/app_model_environment.h"
#include "features/notebook/calculator_notebook_view.h"
#include "features/notebook/calculator_result_column.h"
#include "features/notebook/calculator_window_panel.h"
#include "features/notebook/notebook_feature.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_workspace.h"
#include "support/x11_clipboard_tools.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;

bool isActive(const QWidget& window) {
  return runTool("xdotool", {"getactivewindow"}).toULongLong() == window.winId();
}

TEST(AppModelCalculatorX11Test, ShowTypeMinimiseAndRestore) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  X11Workspace workspace;
  test::AppModelHarness h;
  h.defaults->set(CalculatorWindowState::kTextKey, QString());
  AppModelEnvironment env = h.environment();
  env.workspace = &workspace;
  AppModel model(env, h.container, SyncProvider::Local, std::nullopt);
  NotebookFeature& notebook = *model.feature<NotebookFeature>();
  CalculatorPanelController& controller = notebook.calculatorPanelController();
  CalculatorWindowPanel& panel = controller.panel();

  runTool("xdotool", {"mousemove", "700", "400"});
  notebook.showCalculatorWindow();
  EXPECT_TRUE(notebook.isCalculatorWindowVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible() && isActive(panel); }, 10000));
  EXPECT_EQ(panel.size(), QSize(745, 510));
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  ASSERT_NE(screen, nullptr);
  const QPoint offset = panel.frameGeometry().center() - screen->availableGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();

  runTool("xdotool", {"type", "--delay", "20", "price = 12.5"});
  runTool("xdotool", {"key", "Return"});
  runTool("xdotool", {"type", "--delay", "20", "price * 4"});
  CalculatorNotebookView& view = controller.view();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return view.resultColumn().shownTexts() == QStringList{"12.5", "50"};
      },
      10000))
      << view.resultColumn().shownTexts().join(" | ").toStdString();
  EXPECT_EQ(controller.state().text(), QStringLiteral("price = 12.5\nprice * 4"));
  EXPECT_EQ(view.totalText(), QStringLiteral("62.5"));
  const QString screenshots = qEnvironmentVariable("OLVU_NOTEBOOK_SCREENSHOT_DIR");
  if (!screenshots.isEmpty()) {
    QTest::qWait(300); // let the window paint
    runTool("import", {"-window", "root", screenshots + "/notebook.png"});
  }

  runTool("xdotool", {"key", "ctrl+m"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notebook.isCalculatorPanelVisible(); }, 10000));
  EXPECT_TRUE(panel.isMinimized());
  EXPECT_TRUE(runTool("xprop", {"-id", QString::number(panel.winId()), "WM_STATE"})
                  .contains(QStringLiteral("Iconic")));
  // The notebook stays open while minimised; the hot key's toggle shows it again.
  EXPECT_TRUE(notebook.isCalculatorWindowVisible());

  notebook.showCalculatorWindow();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return notebook.isCalculatorPanelVisible() && isActive(panel); }, 10000));
  EXPECT_TRUE(runTool("xprop", {"-id", QString::number(panel.winId()), "WM_STATE"})
                  .contains(QStringLiteral("Normal")));

  notebook.hideCalculatorWindow();
  EXPECT_FALSE(notebook.isCalculatorWindowVisible());
  EXPECT_FALSE(panel.isVisible());
}

QString netWmState(const QWidget& window) {
  return runTool("xprop", {"-id", QString::number(window.winId()), "_NET_WM_STATE"});
}

// Window ids bottom to top, as the window manager stacks them.
QStringList stackingOrder() {
  const QString line = runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  QStringList ids;
  for (const QString& hex : line.section('#', 1).split(',', Qt::SkipEmptyParts))
    ids << QString::number(hex.trimmed().toULongLong(nullptr, 16));
  return ids;
}

TEST(AppModelCalculatorX11Test, PinCloseAndReopen) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  X11Workspace workspace;
  X11PanelWindowSystem windows;
  test::AppModelHarness h;
  AppModelEnvironment env = h.environment();
  env.workspace = &workspace;
  // Pinning keeps the notebook above through the window system the panels use.
  env.panelWindowSystem = &windows;
  AppModel model(env, h.container, SyncProvider::Local, std::nullopt);
  NotebookFeature& notebook = *model.feature<NotebookFeature>();
  CalculatorPanelController& controller = notebook.calculatorPanelController();
  CalculatorWindowPanel& panel = controller.panel();
  notebook.showCalculatorWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return isActive(panel); }, 10000));
  const QString notebookWindow = QString::number(panel.winId());

  // Another client comes to the front, over the notebook; pinning lifts the notebook over it.
  QProcess client;
  client.start("xterm", {"-class", "OlvuNotebookNeighbour"});
  const QString other =
      runTool("xdotool", {"search", "--sync", "--class", "OlvuNotebookNeighbour"}).split('\n')[0];
  ASSERT_FALSE(other.isEmpty());
  runTool("xdotool", {"windowactivate", "--sync", other});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return stackingOrder().indexOf(other) > stackingOrder().indexOf(notebookWindow); },
      10000));
  controller.togglePinned();
  EXPECT_TRUE(controller.state().isPinned());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return netWmState(panel).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return stackingOrder().indexOf(notebookWindow) > stackingOrder().indexOf(other); },
      10000));
  controller.togglePinned();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !netWmState(panel).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, 10000));
  client.kill();
  client.waitForFinished();

  // The user moves the notebook; hiding and showing keeps it there.
  notebook.showCalculatorWindow();
  runTool("xdotool", {"windowmove", "--sync", notebookWindow, "120", "90"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.pos() == QPoint(120, 90); }, 10000))
      << panel.pos().x() << "," << panel.pos().y();
  notebook.hideCalculatorWindow();
  notebook.showCalculatorWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return isActive(panel); }, 10000));
  EXPECT_EQ(panel.pos(), QPoint(120, 90));

  // The window manager's close (Alt+F4 in openbox) ends the open notebook like a hide.
  runTool("xdotool", {"key", "alt+F4"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notebook.isCalculatorWindowVisible(); }, 10000));
  EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace olvu
