// The status item and the settings window against a real X server with openbox and a tray
// host: clicks on the tray icon, the menu's entries in the interface language, and the
// settings window on the pointer's screen, in front of another client's window, only once.
#include "app_model_fixture.h"
#include "recording_hot_key_targets.h"

#include "app/interface_language.h"
#include "app/settings_window.h"
#include "app/settings_window_presenter.h"
#include "app/status_bar_controller.h"
#include "foundation/app_localization.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_server_clock.h"
#include "support/x11_clipboard_tools.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;
using test::RecordingTargets;
using test::runTool;

void click(QPoint at, const char* button) {
  runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  runTool("xdotool", {"click", QString::fromLatin1(button)});
}

struct Started {
  explicit Started(const QString& program, const QStringList& arguments) {
    process.start(program, arguments);
    process.waitForStarted(5000);
  }
  ~Started() {
    process.terminate();
    process.waitForFinished(5000);
  }
  QProcess process;
};

// A started model in English whose panels are recorded.
struct ShellHarness {
  ShellHarness() {
    h.hotKeyTargets = &targets;
    model = &h.build();
    h.settle();
    model->language().setPreference(AppInterfaceLanguage::English);
  }
  RecordingTargets targets; // outlives the model
  AppModelHarness h;
  AppModel* model = nullptr;
};

TEST(AppShellX11Test, TrayIconTogglesThePanelAndOpensTheMenu) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  const QString trayer = QStandardPaths::findExecutable("trayer");
  if (trayer.isEmpty()) GTEST_SKIP() << "trayer is not installed";
  Started tray(trayer, {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                        "200", "--height", "28"});
  ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));

  ShellHarness s;
  AppModel& model = *s.model;
  RecordingTargets& targets = s.targets;
  StatusBarController controller(&model, &targets, StatusMenuCommands{});
  ASSERT_TRUE(controller.isVisibleInTray());
  auto* icon = controller.findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return icon->geometry().width() > 1; }, 10000));
  // Embedded in the tray host, at the top of the screen.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return icon->geometry().top() < 28 && icon->geometry().left() > 0; }, 10000));
  const QPoint centre = icon->geometry().center();

  click(centre, "1");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return targets.calls.contains("toggleQuickPastePanel"); }, 10000))
      << targets.calls.join(", ").toStdString();

  // The titles as the menu opened (the menu closes again when the pointer leaves it).
  QStringList titles;
  QObject::connect(&controller, &StatusBarController::contextMenuOpened, [&] {
    titles.clear();
    for (QAction* action : controller.openMenu()->actions())
      // The entry's title; its keys follow a tab, in the shortcut column.
      if (!action->isSeparator()) titles << action->text().section(u'\t', 0, 0);
  });
  for (AppInterfaceLanguage language :
       {AppInterfaceLanguage::English, AppInterfaceLanguage::German}) {
    model.language().setPreference(language);
    titles.clear();
    // A press that comes while the tray host still holds the pointer from the last click is
    // lost; click again until the menu opens.
    for (int attempt = 0; attempt < 5 && titles.isEmpty(); ++attempt) {
      click(centre, "3");
      if (QTest::qWaitFor([&] { return !titles.isEmpty(); }, 2000)) break;
    }
    ASSERT_FALSE(titles.isEmpty());
    QStringList expected;
    for (const char* key : {"粘贴栏", "截图", "便笺", "呼唤Olvu", "偏好设置", "退出"})
      expected << AppLocalization::string(QString::fromUtf8(key), language);
    EXPECT_EQ(titles, expected);
    if (QMenu* menu = controller.openMenu()) menu->close();
  }
  EXPECT_EQ(targets.calls, QStringList{"toggleQuickPastePanel"});
}

TEST(AppShellX11Test, TheIconAppearsWhenATrayHostComesLater) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  const QString trayer = QStandardPaths::findExecutable("trayer");
  if (trayer.isEmpty()) GTEST_SKIP() << "trayer is not installed";
  // The tray host of an earlier test may still be on its way out.
  if (!QTest::qWaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 5000))
    GTEST_SKIP() << "a tray host is running already";

  // Started at login, Olvu often comes up before the panel that hosts the tray.
  ShellHarness s;
  StatusBarController controller(s.model, &s.targets, StatusMenuCommands{});
  EXPECT_FALSE(controller.isVisibleInTray());
  auto* icon = controller.findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);

  Started tray(trayer, {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                        "200", "--height", "28"});
  ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect at = icon->geometry();
        return at.width() > 1 && at.top() < 28 && at.left() > 0;
      },
      10000));
  EXPECT_TRUE(controller.isVisibleInTray());
}

// Two monitors on the one screen (the left one takes the output, so the whole-screen monitor
// goes away), removed again at the end.
struct SplitScreen {
  SplitScreen() {
    runTool("xrandr", {"--setmonitor", "olvu-left", "960/254x1080/286+0+0", "screen"});
    runTool("xrandr", {"--setmonitor", "olvu-right", "960/254x1080/286+960+0", "none"});
  }
  ~SplitScreen() {
    runTool("xrandr", {"--delmonitor", "olvu-left"});
    runTool("xrandr", {"--delmonitor", "olvu-right"});
  }
};

TEST(AppShellX11Test, SettingsWindowWearsTheDesktopsFrameAndItsCloseButtonCloses) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  ShellHarness s;
  X11PanelWindowSystem windows;
  X11ServerClock serverClock;
  SettingsWindowEnvironment env;
  env.windows = &windows;
  env.serverTime = [&] { return serverClock.now(); };
  env.targets = &s.targets;
  SettingsWindowPresenter presenter(*s.model, env);
  presenter.openSettingsWindow();
  QPointer<SettingsWindow> window = presenter.window();
  ASSERT_NE(window, nullptr);
  const QString id = QString::number(window->winId());
  // The window manager frames it: a title bar above the content, as for any other window.
  QStringList extents;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        extents = runTool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"})
                      .section('=', 1)
                      .split(',', Qt::SkipEmptyParts);
        return extents.size() == 4;
      },
      10000));
  EXPECT_GT(extents[2].trimmed().toInt(), 10) << extents.join(',').toStdString();
  EXPECT_EQ(window->size(), QSize(1100, 780));
  // What the frame's close button does: the window manager asks the window to close.
  X11Connection x11;
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = xcb_window_t(window->winId());
  close.type = x11.intern("_NET_CLOSE_WINDOW");
  close.data.data32[0] = XCB_CURRENT_TIME;
  close.data.data32[1] = 2;
  xcb_send_event(x11.get(), 0, x11.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&close));
  xcb_flush(x11.get());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 10000));
}

TEST(AppShellX11Test, SettingsWindowComesForwardOnThePointersScreenOnce) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  SplitScreen split;
  if (!QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2; }, 5000))
    GTEST_SKIP() << "the display offers no second monitor";
  // Another client's window in front, where the settings window will open.
  Started other(QStringLiteral("xterm"), {"-geometry", "80x24+1200+300"});
  QString otherId;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        otherId = runTool("xdotool", {"search", "--class", "xterm"}).trimmed().section('\n', 0, 0);
        return !otherId.isEmpty();
      },
      10000));
  runTool("xdotool", {"windowactivate", "--sync", otherId});

  ShellHarness s;
  AppModel& model = *s.model;
  RecordingTargets& targets = s.targets;
  X11PanelWindowSystem windows;
  X11ServerClock serverClock;
  SettingsWindowEnvironment env;
  env.windows = &windows;
  env.serverTime = [&] { return serverClock.now(); };
  env.targets = &targets;
  env.pointerScreen = [] { return QGuiApplication::screenAt(QCursor::pos()); };
  SettingsWindowPresenter presenter(model, env);

  runTool("xdotool", {"mousemove", "1500", "500"});
  QScreen* right = QGuiApplication::screenAt(QPoint(1500, 500));
  ASSERT_NE(right, nullptr);
  presenter.openSettingsWindow();
  SettingsWindow* window = presenter.window();
  ASSERT_NE(window, nullptr);
  const auto active = [&] {
    return runTool("xdotool", {"getactivewindow"}).trimmed().toULongLong() == window->winId();
  };
  EXPECT_TRUE(QTest::qWaitFor(active, 10000));
  // Its fixed size, or the screen's work area where that is smaller.
  EXPECT_EQ(window->height(), 780);
  EXPECT_LE(window->width(), std::min(1100, right->availableGeometry().width()));
  EXPECT_EQ(window->screen(), right);
  EXPECT_GE(window->geometry().left(), right->geometry().left());
  // Above the other client's window in the window manager's stacking order.
  const QStringList stacking =
      runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1).split(',');
  const auto position = [&](quint64 id) {
    for (qsizetype i = 0; i < stacking.size(); ++i)
      if (stacking[i].trimmed().toULongLong(nullptr, 16) == id) return i;
    return qsizetype(-1);
  };
  const qsizetype settingsAt = position(window->winId());
  const qsizetype otherAt = position(otherId.toULongLong());
  ASSERT_GE(otherAt, 0) << stacking.join(',').toStdString();
  EXPECT_GT(settingsAt, otherAt) << stacking.join(',').toStdString();

  presenter.openSettingsWindow();
  EXPECT_EQ(presenter.window(), window);
  int settingsWindows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    settingsWindows += w->isVisible() && qobject_cast<SettingsWindow*>(w) ? 1 : 0;
  EXPECT_EQ(settingsWindows, 1);

  model.language().setPreference(AppInterfaceLanguage::French);
  EXPECT_EQ(window->windowTitle(),
            AppLocalization::string(QStringLiteral("偏好设置"), AppInterfaceLanguage::French));
  window->close();
}

} // namespace
} // namespace olvu
