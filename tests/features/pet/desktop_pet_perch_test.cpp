#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_perch_overlay_window.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "ui/olvu_app_icon.h"

#include <QApplication>
#include <QIcon>
#include <QWindow>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using State = DesktopPetBehaviorState;
const QRectF kPrimary(0, 0, 1440, 900);

// One 1440 × 900 screen, a pet on, and a QuickPaste panel window 800 × 212 whose bottom edge
// is 88 points above the screen's bottom.
class DesktopPetPerchTest : public ::testing::Test {
protected:
  void SetUp() override {
    DisplayInfo d;
    d.id = 7;
    d.frame = kPrimary;
    d.visibleFrame = QRectF(0, 70, 1440, 805);
    d.isPrimary = true;
    screens.setDisplays({d});
    DesktopPetController::Hooks hooks;
    hooks.placementDidChange = [this](const std::optional<QString>&,
                                      const DesktopPetPlacement& placement) {
      reported.append(placement);
    };
    pet.setHooks(std::move(hooks));
    clock.advance(3000ms);
    DesktopPetSettings settings;
    settings.enabled = true;
    pet.applySettings(settings);
    panel.setGeometry(300, 600, 800, 212);
  }
  QRectF panelFrame() const { return ScreenSpace::fromQt(QRectF(panel.geometry()), kPrimary); }
  void perch() { pet.attachToQuickPaste(&panel, screens.displays().first()); }
  // A Qt-space point over the perched pet's visible part.
  QPointF overThePet() const {
    const QRectF a = pet.perch().attachedFrame();
    return ScreenSpace::toQt(QPointF(a.center().x(), a.bottom() - 10), kPrimary);
  }

  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  DesktopPetController pet{screens, windows, clock};
  QWindow panel;
  QList<DesktopPetPlacement> reported;
};

TEST_F(DesktopPetPerchTest, ThePetSitsBehindThePanelWithItsPawsInFrontAndGoesHomeAfter) {
  const QPointF home = pet.desktopFrame().topLeft();
  perch();
  EXPECT_TRUE(pet.isAttached());
  EXPECT_EQ(pet.behaviorState(), State::Perched);
  EXPECT_FALSE(pet.isDesktopVisible());
  EXPECT_TRUE(pet.perch().attachedWindow()->isVisible());
  EXPECT_TRUE(pet.perch().perchOverlayWindow()->isVisible());
  const QRectF p = panelFrame();
  EXPECT_NEAR(pet.perch().attachedFrame().left(), p.right() - 120 - 7, 1);
  EXPECT_NEAR(pet.perch().attachedFrame().top(), p.top() + 635.0 / 3 + 17 - 0.57 * 120, 1);
  EXPECT_NEAR(pet.perch().perchOverlayFrame().left(), pet.perch().attachedFrame().left() - 12, 1);
  EXPECT_NEAR(pet.perch().perchOverlayFrame().top(), p.top() + 635.0 / 3, 1);
  // Only as high as the paws: no strip above the panel catches clicks.
  EXPECT_EQ(pet.perch().perchOverlayWindow()->height(), 10);
  // The pet just below the panel, the paws just above, in the panel's layer.
  ASSERT_GE(windows.restacks.size(), 2);
  EXPECT_EQ(windows.restacks[0].window, pet.perch().attachedWindow()->windowHandle());
  EXPECT_EQ(windows.restacks[0].sibling, &panel);
  EXPECT_FALSE(windows.restacks[0].above);
  EXPECT_EQ(windows.restacks[1].window, pet.perch().perchOverlayWindow()->windowHandle());
  EXPECT_TRUE(windows.restacks[1].above);

  // It arrives from 24 points down, rises 8 points past its seat and settles.
  EXPECT_DOUBLE_EQ(pet.perch().attachedRevealOffset(), 24);
  clock.advance(679ms);
  EXPECT_NEAR(pet.perch().attachedRevealOffset(), -8, 0.5);
  clock.advance(200ms);
  EXPECT_DOUBLE_EQ(pet.perch().attachedRevealOffset(), 0);

  // The panel moves: the pet follows, and is restacked again over the next 260 ms.
  const qsizetype restacks = windows.restacks.size();
  panel.setGeometry(100, 400, 800, 212);
  pet.refreshQuickPasteAttachment(&panel, screens.displays().first());
  clock.advance(300ms);
  EXPECT_NEAR(pet.perch().attachedFrame().left(), panelFrame().right() - 127, 1);
  EXPECT_GE(windows.restacks.size(), restacks + 8);

  // The panel goes down: the pet hides at once and goes home on the detach.
  pet.hideAttachedQuickPastePetForDeferredDetach();
  EXPECT_FALSE(pet.perch().attachedWindow()->isVisible());
  EXPECT_TRUE(pet.isAttached());
  pet.detachFromQuickPaste();
  EXPECT_FALSE(pet.isAttached());
  EXPECT_FALSE(pet.perch().perchOverlayWindow()->isVisible());
  EXPECT_TRUE(pet.isDesktopVisible());
  EXPECT_EQ(pet.desktopFrame().topLeft(), home);
  EXPECT_EQ(pet.behaviorState(), State::Idle);
  // Detaching again does nothing.
  pet.detachFromQuickPaste();
  EXPECT_TRUE(pet.isDesktopVisible());
}

TEST_F(DesktopPetPerchTest, TransitionsAndSecondPerchesFollowTheLatestCall) {
  const QPointF home = pet.desktopFrame().topLeft();
  perch();
  // A row-mode change: hidden, back after the transition at the new anchor height.
  pet.perch().hideAttachedQuickPastePetDuringPanelTransition(340ms, 1091.0 / 3);
  EXPECT_FALSE(pet.perch().attachedWindow()->isVisible());
  pet.perch().hideAttachedQuickPastePetDuringPanelTransition(-5ms, 635.0 / 3);
  clock.advance(1ms);
  EXPECT_TRUE(pet.perch().attachedWindow()->isVisible());
  EXPECT_DOUBLE_EQ(pet.perch().attachedRevealOffset(), 0);
  EXPECT_NEAR(pet.perch().perchOverlayFrame().top(), panelFrame().top() + 635.0 / 3, 1);
  clock.advance(400ms); // the cancelled reveal does not come back
  EXPECT_NEAR(pet.perch().perchOverlayFrame().top(), panelFrame().top() + 635.0 / 3, 1);

  // Perching on another window keeps what the first perch saved.
  QWindow other;
  other.setGeometry(50, 100, 600, 212);
  pet.attachToQuickPaste(&other, screens.displays().first());
  EXPECT_NEAR(pet.perch().attachedFrame().right() + 7,
              ScreenSpace::fromQt(QRectF(other.geometry()), kPrimary).right(), 1);
  pet.detachFromQuickPaste();
  EXPECT_EQ(pet.desktopFrame().topLeft(), home);

  // Switched off: no perch; the pet stays hidden.
  DesktopPetSettings off;
  pet.applySettings(off);
  perch();
  EXPECT_FALSE(pet.isAttached());
  EXPECT_FALSE(pet.perch().attachedWindow()->isVisible());
}

TEST_F(DesktopPetPerchTest, ThePerchedPetDucksUnderThePointerAndComesBackCarefully) {
  perch();
  clock.advance(1000ms);
  const QRectF visible = pet.perch().attachedFrame().intersected(
      QRectF(0, panelFrame().bottom(), 1440, 900 - panelFrame().bottom()));
  const double h = visible.height();
  windows.pointer = overThePet();
  clock.advance(100ms);
  EXPECT_EQ(pet.perch().attachedDuckState(), DesktopPetDuckMachine::State::Ducked);
  EXPECT_NEAR(pet.perch().attachedDuckOffset(), 0.72 * h, 0.01);
  // Resting on it keeps it down; the window does not move.
  const QRectF frame = pet.perch().attachedFrame();
  clock.advance(3000ms);
  EXPECT_NEAR(pet.perch().attachedDuckOffset(), 0.72 * h, 0.01);
  EXPECT_EQ(pet.perch().attachedFrame(), frame);
  // Gone: a peek 1.5 s later, fully up 2 s after that.
  windows.pointer = QPointF(10, 10);
  clock.advance(1400ms);
  EXPECT_NEAR(pet.perch().attachedDuckOffset(), 0.72 * h, 0.01);
  clock.advance(250ms);
  EXPECT_NEAR(pet.perch().attachedDuckOffset(), 0.16 * h, 0.01);
  clock.advance(2200ms);
  EXPECT_DOUBLE_EQ(pet.perch().attachedDuckOffset(), 0);

  // Keyboard work in the panel: the pet stays up under the pointer until it has left once.
  windows.pointer = overThePet();
  clock.advance(100ms);
  pet.suppressAttachedDuckingUntilMouseExit();
  EXPECT_DOUBLE_EQ(pet.perch().attachedDuckOffset(), 0);
  clock.advance(500ms);
  EXPECT_DOUBLE_EQ(pet.perch().attachedDuckOffset(), 0);
  windows.pointer = QPointF(10, 10);
  clock.advance(20ms);
  windows.pointer = overThePet();
  clock.advance(100ms);
  EXPECT_GT(pet.perch().attachedDuckOffset(), 10);
  // The panel goes: the duck ends at once.
  pet.hideAttachedQuickPastePetForDeferredDetach();
  pet.detachFromQuickPaste();
  EXPECT_DOUBLE_EQ(pet.perch().attachedDuckOffset(), 0);
}

TEST_F(DesktopPetPerchTest, AStillPointerIsReadAgainOnlyWhenItOrThePerchMoves) {
  FakeGlobalPointerMonitor motion;
  pet.liveliness().setKeyboardSource(&motion);
  windows.pointer = QPointF(10, 10);
  perch();
  clock.advance(1000ms);
  windows.pointerReads = 0;
  clock.advance(2000ms);
  EXPECT_LE(windows.pointerReads, 1); // instead of one a frame
  EXPECT_TRUE(motion.isMotionReportingActive());

  // The pointer comes over the pet: its first motion brings the reads back, and it ducks.
  windows.pointer = overThePet();
  motion.movePointer();
  clock.advance(100ms);
  EXPECT_EQ(pet.perch().attachedDuckState(), DesktopPetDuckMachine::State::Ducked);
  windows.pointer = QPointF(10, 10);
  motion.movePointer();
  clock.advance(4000ms);
  EXPECT_DOUBLE_EQ(pet.perch().attachedDuckOffset(), 0);

  // The panel moves under a still pointer: the pet's new place is read against it.
  clock.advance(1000ms);
  ASSERT_TRUE(motion.isMotionReportingActive());
  windows.pointer = overThePet() + QPointF(200, 0);
  panel.setGeometry(panel.geometry().translated(200, 0));
  pet.refreshQuickPasteAttachment(&panel, screens.displays().first());
  clock.advance(400ms);
  EXPECT_EQ(pet.perch().attachedDuckState(), DesktopPetDuckMachine::State::Ducked);
}

// The perched pet's windows are made on the first summons and are in no taskbar, pager or
// switcher: each carries the app icon's smallest size only, not every size converted and sent
// to the X server as its native window is made. The pet's own window keeps the app's icon.
TEST(DesktopPetWindows, ThePerchedOnesCarryOnlyTheSmallestAppIcon) {
  const QIcon before = QApplication::windowIcon();
  QApplication::setWindowIcon(olvuAppIcon());
  ASSERT_GT(QApplication::windowIcon().availableSizes().size(), 1);
  {
    ManualClock clock;
    FakeScreens screens;
    FakePanelWindowSystem windows;
    DesktopPetController pet{screens, windows, clock};
    for (const QWidget* window : {static_cast<const QWidget*>(pet.perch().attachedWindow()),
                                  static_cast<const QWidget*>(pet.perch().perchOverlayWindow())}) {
      // On the window's QWindow before its native window is made (which converts that icon).
      ASSERT_NE(window->windowHandle(), nullptr) << window->windowTitle().toStdString();
      EXPECT_EQ(window->windowHandle()->icon().availableSizes(), QList<QSize>{QSize(16, 16)})
          << window->windowTitle().toStdString();
    }
    EXPECT_EQ(pet.desktopWindow()->windowIcon().availableSizes().size(),
              QApplication::windowIcon().availableSizes().size());
  }
  QApplication::setWindowIcon(before);
}

} // namespace
} // namespace olvu
