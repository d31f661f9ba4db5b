/*
 * Runs the real panel on an X display with the system clock and judges it largely from outside,
 * through xwininfo, xprop, xdotool and pixels read from the screen. A terminal is brought to the
 * front first, so the panel has to take the focus from another client's window. The X server and
 * the window manager answer in their own time, so the tests poll for a state after a show, a click
 * or a compositor change before they compare.
 */
#include "quickpaste/panel/quick_paste_panel_window_controller.h"

#include "foundation/clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "quickpaste/panel/main_quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "support/temp_dir.h"
#include "support/terminal_in_front.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>

namespace olvu {
namespace {

using test::runTool;
using test::waitUntil;

bool isViewable(quint32 window) {
  return runTool("xwininfo", {"-id", QString::number(window)}).contains("IsViewable");
}

// Reads place and size from the text of xwininfo. The sign is optional because a window may start
// left of or above the screen; a label that is not found gives 0, as toInt of an empty capture
// does.
QRect absoluteGeometry(quint32 window) {
  const QString info = runTool("xwininfo", {"-id", QString::number(window)});
  const auto field = [&](const char* name) {
    const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
    return re.match(info).captured(1).toInt();
  };
  return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
          field("Height")};
}

quint32 activeWindow() {
  return runTool("xdotool", {"getactivewindow"}).toUInt();
}

// What the screen shows at one point, as the X server composes it.
QColor screenPixel(const QPoint& at) {
  // Window 0 stands for the whole screen, so the pixel may come from the panel or from the desktop
  // behind it.
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), 1, 1)
      .toImage()
      .pixelColor(0, 0);
}

// Stands in for a compositing manager: owns the screen's _NET_WM_CM_S0 selection, as one
// does while it runs, on a connection of its own; letting go is the manager quitting.
class CompositorSelectionOwner {
public:
  CompositorSelectionOwner() : connection_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // A selection needs a window as its owner. This one is input-only and never mapped, so it
    // cannot show on the screen.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // sizeof counts the closing zero byte, which must not become part of the atom's name, so the
    // call below takes one off.
    const char name[] = "_NET_WM_CM_S0";
    // xcb hands the reply over as malloc'ed memory, hence free as the deleter; a failed request
    // gives null and leaves XCB_ATOM_NONE.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name),
                              nullptr),
        &free);
    selection_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
    // xcb queues requests, so without the flush the server might not learn of the new owner while
    // the test waits for it.
    xcb_flush(connection_);
  }
  ~CompositorSelectionOwner() { leave(); }
  // The server clears a selection when its owner window goes. Nulling the connection makes a
  // second call do nothing, so the destructor may follow an earlier leave().
  void leave() {
    if (!connection_) return;
    xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
    connection_ = nullptr;
  }

private:
  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
};

class PanelX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip ends SetUp here and the test body does not run, but TearDown still does, with
    // controller_ null.
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    target_ = test::startTerminalInFront(other_, "OlvuPanelTarget");
    ASSERT_NE(target_, 0u);

    QuickPastePanelConfiguration config;
    config.panelIdentifier = "quick-paste";
    config.cornerRadiusSetting = 16;
    // Takes the panel down as well as noting the reason: with the mouse monitors removed, further
    // clicks add no second entry.
    config.dismissHandler = [this](const QString& reason) {
      dismissals.append(reason);
      controller_->removeKeyMonitor();
      controller_->removeMouseMonitors();
      controller_->hideMountedWindow("quick-paste");
    };
    config.eventHandler = [](QKeyEvent&) { return false; };
    controller_ = std::make_unique<QuickPastePanelWindowController>(
        std::make_unique<QuickPastePanelView>(), config,
        QuickPastePanelEnvironment{screens_, Clock::system(), windowSystem_, pointer_});
  }
  void TearDown() override {
    // The controller goes first, while the screens, window system and pointer monitor it was built
    // with are still alive.
    controller_.reset();
    other_.kill();
    other_.waitForFinished(5000);
  }

  quint32 panelWindow() const { return static_cast<quint32>(controller_->panel()->winId()); }

  QProcess other_;
  quint32 target_ = 0;
  QtScreens screens_;
  X11PanelWindowSystem windowSystem_;
  X11GlobalPointerMonitor pointer_;
  std::unique_ptr<QuickPastePanelWindowController> controller_;
  QStringList dismissals;
};

TEST_F(PanelX11Test, SummonedPanelIsActiveAboveAndOutOfTheTaskbar) {
  controller_->show(QSizeF(1320, 635.0 / 3.0));
  const quint32 panel = panelWindow();
  ASSERT_TRUE(waitUntil([&] { return isViewable(panel) && activeWindow() == panel; },
                        std::chrono::seconds(10), std::chrono::milliseconds(50)));
  const QString states = runTool("xprop", {"-id", QString::number(panel), "_NET_WM_STATE"});
  for (const char* state :
       {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
    EXPECT_TRUE(states.contains(QLatin1String(state))) << state << " in " << states.toStdString();
  // On every desktop: openbox says so by the desktop number rather than the sticky state.
  const QString desktop = runTool("xprop", {"-id", QString::number(panel), "_NET_WM_DESKTOP"});
  // The number is 0xFFFFFFFF, which the EWMH standard defines as all desktops.
  EXPECT_TRUE(states.contains("_NET_WM_STATE_STICKY") || desktop.endsWith("4294967295"))
      << desktop.toStdString();
  // Centred, its bottom edge 10 pixels above the bottom of the 1920 × 1080 display.
  EXPECT_EQ(absoluteGeometry(panel), QRect(300, 1080 - 10 - 212, 1320, 212));
}

TEST_F(PanelX11Test, AClickElsewhereDismissesAndOneInsideDoesNot) {
  controller_->show(QSizeF(1320, 635.0 / 3.0));
  const quint32 panel = panelWindow();
  ASSERT_TRUE(waitUntil([&] { return isViewable(panel); }, std::chrono::seconds(10),
                        std::chrono::milliseconds(50)));
  // The panel covers x 300 to 1620 and y 858 to 1070, so (900, 950) is inside it, while the later
  // click at (40, 40) is not.
  runTool("xdotool", {"mousemove", "--sync", "900", "950", "click", "1"});
  // No dismissal is expected, so this wait runs its full 500 ms to give a wrong one time to
  // arrive.
  waitUntil([&] { return !dismissals.isEmpty(); }, std::chrono::milliseconds(500));
  EXPECT_TRUE(dismissals.isEmpty());

  runTool("xdotool", {"mousemove", "--sync", "40", "40", "click", "1"});
  ASSERT_TRUE(waitUntil([&] { return !dismissals.isEmpty(); }));
  EXPECT_EQ(dismissals, QStringList{"outside-click-global"});
  // Without a compositor the hide unmaps the window at once.
  EXPECT_TRUE(waitUntil([&] { return !isViewable(panel); }, std::chrono::seconds(5),
                        std::chrono::milliseconds(50)));
}

// Without a compositor the window's shape cuts the rounded corners: the desktop shows at the
// corner, the panel an inch inside it.
TEST_F(PanelX11Test, WithoutACompositorTheWindowShapeCutsTheCorners) {
  ASSERT_FALSE(windowSystem_.isCompositing());
  runTool("xsetroot", {"-solid", "#ff0000"});
  controller_->show(QSizeF(1320, 635.0 / 3.0));
  const quint32 panel = panelWindow();
  ASSERT_TRUE(waitUntil([&] { return isViewable(panel); }, std::chrono::seconds(10),
                        std::chrono::milliseconds(50)));
  const QRect frame = absoluteGeometry(panel);
  // The condition never holds, which makes this a plain pause of 300 ms.
  waitUntil([] { return false; }, std::chrono::milliseconds(300)); // painted
  // With a radius of 16 the arc's centre is at (16, 16), and (1, 1) is about 21 away from it, so
  // outside the shape. The point (40, 40) lies past the rounding on both axes.
  EXPECT_EQ(screenPixel(frame.topLeft() + QPoint(1, 1)), QColor(Qt::red));
  EXPECT_EQ(screenPixel(frame.bottomRight() - QPoint(1, 1)), QColor(Qt::red));
  EXPECT_NE(screenPixel(frame.topLeft() + QPoint(40, 40)), QColor(Qt::red));
  runTool("xsetroot", {"-solid", "#000000"});
}

// A compositing manager coming makes the panel glass with painted corners; its leaving brings
// the opaque form and the cut corners back.
TEST_F(PanelX11Test, TheCompositorsSelectionSwitchesGlassAndShape) {
  // Replaces the controller from SetUp, which was never shown, with one that carries the main
  // view.
  controller_ = MainQuickPastePanel::make(
      QuickPastePanelEnvironment{screens_, Clock::system(), windowSystem_, pointer_}, 16,
      [](QKeyEvent&) { return false; }, {});
  controller_->show(QSizeF(1320, 635.0 / 3.0));
  const QuickPastePanelView* view = MainQuickPastePanel::view(*controller_);
  ASSERT_TRUE(view);
  ASSERT_FALSE(windowSystem_.isCompositing());
  EXPECT_FALSE(view->appearance().glass.composited);
  EXPECT_FALSE(controller_->panel()->mask().isEmpty());

  auto owner = std::make_unique<CompositorSelectionOwner>();
  // The checks after this do not wait again, so the glass and the mask must have changed by the
  // time isCompositing() does.
  ASSERT_TRUE(waitUntil([&] { return windowSystem_.isCompositing(); }));
  EXPECT_TRUE(view->appearance().glass.composited);
  EXPECT_TRUE(controller_->panel()->mask().isEmpty());

  owner.reset();
  ASSERT_TRUE(waitUntil([&] { return !windowSystem_.isCompositing(); }));
  EXPECT_FALSE(view->appearance().glass.composited);
  EXPECT_FALSE(controller_->panel()->mask().isEmpty());
}

} // namespace
} // namespace olvu
