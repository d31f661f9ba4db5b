#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_panel_window_system.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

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
