#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "foundation/manual_clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_panel_window_system.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::runTool;
using test::waitUntil;
using Mode = DesktopPetInteractionMode;

void pointerTo(const QPoint& at) {
  runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// A plain window under the pet that counts the presses reaching it.
class PressCounter final : public QWidget {
public:
  int presses = 0;

protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// What the X server shows of a rectangle of the screen.
QImage onScreen(const QRect& rect) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
      .toImage();
}

int countPixels(const QImage& image, const std::function<bool(QColor)>& test) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixelColor(x, y))) ++n;
  return n;
}

bool golden(QColor c) {
  return c.red() > 200 && c.green() > 90 && c.green() < 230 && c.blue() < 150 &&
         c.red() - c.blue() > 110;
}

struct PetOnScreen {
  PetOnScreen() {
    const QRectF work = screens.displays().value(0).visibleFrame;
    const QRect qtWork = ScreenSpace::toQt(work, screens.primaryQtGeometry()).toRect();
    below.setWindowFlags(Qt::FramelessWindowHint);
    below.setStyleSheet(QStringLiteral("background: #203040"));
    below.setGeometry(qtWork.right() - 260, qtWork.bottom() - 300, 260, 300);
    below.show();
  }
  QtScreens screens;
  X11PanelWindowSystem windows;
  PressCounter below;
  DesktopPetController pet{screens, windows, Clock::system()};
};

// The pet comes up through its golden portal; a click meanwhile reaches the window below,
// and once it stands the pet takes clicks again.
TEST(DesktopPetPortalsX11Test, TheEntranceShowsAndLetsClicksThrough) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  PetOnScreen desk;
  ASSERT_TRUE(waitUntil([&] { return desk.below.isVisible(); }));
  int clicks = 0;
  DesktopPetController::Hooks hooks;
  hooks.onPrimaryClick = [&] { ++clicks; };
  desk.pet.setHooks(std::move(hooks));
  DesktopPetSettings settings;
  settings.enabled = true;
  // A forced face-only decoration keeps the calendar's emoji (lunch, the night moon) out of
  // the picture at whatever time the test runs.
  settings.emojiDebugSelection = QStringLiteral("coolEyes");
  desk.pet.applySettings(settings);
  QWidget* window = desk.pet.desktopWindow();
  ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
  ASSERT_TRUE(desk.pet.portals().entranceAnimation(Mode::DesktopInteractive));
  const QRect geometry = window->geometry();

  // Mid-opening the aura and sparks are on the screen.
  waitUntil([] { return false; }, 700ms);
  EXPECT_GT(countPixels(onScreen(geometry), golden), 40);
  pointerTo(geometry.center());
  runTool("xdotool", {"click", "1"});
  EXPECT_TRUE(waitUntil([&] { return desk.below.presses == 1; }, 2s));
  ASSERT_TRUE(desk.pet.portals().entranceAnimation(Mode::DesktopInteractive))
      << "the click came too late";

  ASSERT_TRUE(waitUntil(
      [&] { return !desk.pet.portals().entranceAnimation(Mode::DesktopInteractive); }, 3s));
  waitUntil([] { return false; }, 200ms);
  // At rest: no gold left, and the body takes the click.
  EXPECT_EQ(countPixels(onScreen(geometry), golden), 0);
  runTool("xdotool", {"click", "1"});
  EXPECT_TRUE(waitUntil([&] { return clicks == 1; }, 3s));
  EXPECT_EQ(desk.below.presses, 1);
}

// A portal's window (8-point pixels, `elapsed` seconds in) over `desk`'s window below, putting
// its frames straight into the window.
struct PortalWindow {
  explicit PortalWindow(PetOnScreen& desk) {
    window.resize(240, 240);
    window.putFramesThrough(&desk.windows);
    (void)window.winId();
    desk.windows.prepareFloatingPanel(window.windowHandle(), true);
    window.move(desk.below.geometry().topLeft());
    window.show();
  }
  ManualClock clock;
  double elapsed = 0.4;
  DesktopPetWindow window{clock,
                          [this] {
                            DesktopPetViewModel view;
                            view.sprite.pixelSize = 8;
                            view.entranceElapsed = elapsed;
                            view.entrance =
                                DesktopPetEntranceAnimationVisual::resolved(elapsed, {});
                            return view;
                          },
                          {}};
};

// The exposures X sends to one window.
class ExposureCounter final : public QAbstractNativeEventFilter {
public:
  explicit ExposureCounter(xcb_window_t window) : window_(window) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~ExposureCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_EXPOSE &&
        reinterpret_cast<const xcb_expose_event_t*>(event)->window == window_)
      ++exposures;
    return false;
  }
  int exposures = 0;

private:
  xcb_window_t window_;
};

// Without a compositor each frame of the portal goes into the window with the shape drawn for
// it, which the window manager mirrors on its frame. Where the server keeps the window's
// pixels, what a grown shape uncovers shows the frame at once, and no exposure comes back to
// have it put a second time.
TEST(DesktopPetPortalsX11Test, AGrownFrameShowsAtOnceWithoutAnExposure) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  PetOnScreen desk;
  if (desk.windows.isCompositing()) GTEST_SKIP() << "a compositor shows the window unshaped";
  const X11Connection x11;
  if (!x11.screen() || x11.screen()->backing_stores == XCB_BACKING_STORE_NOT_USEFUL)
    GTEST_SKIP() << "the server keeps no window's pixels";
  PortalWindow portal(desk);
  double& elapsed = portal.elapsed;
  DesktopPetWindow& window = portal.window;
  ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
  window.showFrame(false);
  waitUntil([] { return false; }, 400ms);
  const QRegion small = window.mask();

  ExposureCounter counter(static_cast<xcb_window_t>(window.winId()));
  // The portal has opened wider: the shape grows.
  elapsed = 1.0;
  window.showFrame(false);
  const QRegion grown = window.mask();
  ASSERT_FALSE((grown - small).isEmpty());
  waitUntil([] { return false; }, 400ms);
  EXPECT_EQ(counter.exposures, 0);
  // Inside the shape the screen shows the frame's colours as they are (no compositor blends
  // them), the part the shape uncovered too.
  QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  {
    QPainter painter(&frame);
    window.render(painter);
  }
  const QImage shown = onScreen(window.geometry());
  int differing = 0, uncovered = 0;
  for (const QRect& run : grown)
    for (int y = run.top(); y <= run.bottom(); ++y)
      for (int x = run.left(); x <= run.right(); ++x) {
        if (!small.contains(QPoint(x, y))) ++uncovered;
        const QRgb drawn = reinterpret_cast<const QRgb*>(frame.constScanLine(y))[x];
        if ((shown.pixel(x, y) & 0xffffff) != (drawn & 0xffffff)) ++differing;
      }
  EXPECT_GT(uncovered, 100);
  EXPECT_EQ(differing, 0);
}

// An entrance played again shows each frame from the picture the server kept of it: played a
// third time, the screen shows the same pixels inside the shape as a frame sent whole.
TEST(DesktopPetPortalsX11Test, AFramePlayedAgainShowsFromThePictureKept) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  PetOnScreen desk;
  if (desk.windows.isCompositing()) GTEST_SKIP() << "a compositor shows the window unshaped";
  PortalWindow portal(desk);
  double& elapsed = portal.elapsed;
  DesktopPetWindow& window = portal.window;
  ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
  // Two frames taking turns: from the second turn on, each is a picture kept.
  for (int turn = 0; turn < 3; ++turn)
    for (const double at : {0.4, 1.0}) {
      elapsed = at;
      window.showFrame(false);
    }
  waitUntil([] { return false; }, 400ms);
  QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  {
    QPainter painter(&frame);
    window.render(painter);
  }
  const QImage shown = onScreen(window.geometry());
  int differing = 0, pixels = 0;
  for (const QRect& run : window.mask())
    for (int y = run.top(); y <= run.bottom(); ++y)
      for (int x = run.left(); x <= run.right(); ++x) {
        ++pixels;
        const QRgb drawn = reinterpret_cast<const QRgb*>(frame.constScanLine(y))[x];
        if ((shown.pixel(x, y) & 0xffffff) != (drawn & 0xffffff)) ++differing;
      }
  EXPECT_GT(pixels, 1000);
  EXPECT_EQ(differing, 0);
}

// The menu's "隐藏桌宠" > "30分钟": the pet dives into its black hole, then is hidden.
TEST(DesktopPetPortalsX11Test, TheMenusHideEntryPlaysThePortalThenHides) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  PetOnScreen desk;
  ASSERT_TRUE(waitUntil([&] { return desk.below.isVisible(); }));
  DesktopPetSettings settings;
  settings.enabled = true;
  std::optional<DesktopPetContextMenuAction> chosen;
  int completions = 0;
  DesktopPetController::Hooks hooks;
  hooks.onContextMenuAction = [&](DesktopPetContextMenuAction action) {
    chosen = action;
    // As the app does: the settings that hide the pet apply once the portal has played.
    desk.pet.portals().playTemporaryHideAnimation([&] {
      ++completions;
      settings.enabled = false;
      desk.pet.applySettings(settings);
    });
  };
  desk.pet.setHooks(std::move(hooks));
  desk.pet.applySettings(settings);
  QWidget* window = desk.pet.desktopWindow();
  ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
  ASSERT_TRUE(waitUntil(
      [&] { return !desk.pet.portals().entranceAnimation(Mode::DesktopInteractive); }, 4s));
  waitUntil([] { return false; }, 100ms);
  const QRect geometry = window->geometry();
  auto dark = [](const QImage& image, double from, double to) {
    return countPixels(
        image.copy(0, int(from * image.height()), image.width(), int((to - from) * image.height())),
        [](QColor c) { return c.lightness() < 20; });
  };
  // At rest the dark body fills the upper half of the frame.
  EXPECT_GT(dark(onScreen(geometry), 0, 0.55), 200);

  pointerTo(geometry.center());
  runTool("xdotool", {"click", "3"});
  QMenu* menu = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
      },
      3s));
  QAction* hide = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("隐藏桌宠")) hide = action;
  ASSERT_TRUE(hide && hide->menu());
  pointerTo(menu->mapToGlobal(menu->actionGeometry(hide).center()));
  ASSERT_TRUE(waitUntil([&] { return hide->menu()->isVisible(); }, 3s));
  QMenu* sub = hide->menu();
  QAction* thirty = nullptr;
  for (QAction* action : sub->actions())
    if (action->text() == QStringLiteral("30分钟")) thirty = action;
  ASSERT_TRUE(thirty);
  const QPoint target = sub->mapToGlobal(sub->actionGeometry(thirty).center());
  // Along the submenu's row first, so the pointer does not cross another entry of the menu.
  pointerTo(QPoint(target.x(),
                   sub->mapToGlobal(sub->actionGeometry(sub->actions().first()).center()).y()));
  pointerTo(target);
  waitUntil([] { return false; }, 150ms);
  runTool("xdotool", {"click", "1"});
  ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }, 3s));
  EXPECT_EQ(*chosen, DesktopPetContextMenuAction::HideThirtyMinutes);
  ASSERT_TRUE(desk.pet.portals().temporaryHideAnimation());
  EXPECT_TRUE(window->isVisible());

  // The hand waves over the open hole, a dark flat shape low in the pet's frame.
  waitUntil([] { return false; }, 3000ms);
  EXPECT_TRUE(window->isVisible());
  const QImage shown = onScreen(geometry);
  EXPECT_LT(dark(shown, 0, 0.55), 20); // the pet is gone into the hole
  EXPECT_GT(dark(shown, 0.6, 0.95), 200);
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 4s));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(desk.pet.portals().temporaryHideAnimation());
}

} // namespace
} // namespace olvu
