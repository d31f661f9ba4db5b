#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "features/pet/pet_test_screen.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Mode = DesktopPetInteractionMode;
using Source = DesktopPetFrameSource;

// One 1440 × 900 screen; blinks as late as they can be, so a pet at rest stays still.
class DesktopPetPortalTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::showOnePetTestScreen(screens);
    DesktopPetController::Hooks hooks;
    hooks.onPrimaryClick = [this] { ++clicks; };
    pet.setHooks(std::move(hooks));
    pet.liveliness().setRandom([](int, int hi) { return hi; });
    clock.advance(3000ms);
    windows.pointer = QPointF(10, 10); // far from the pet
  }
  DesktopPetSettings on(bool enabled = true) {
    DesktopPetSettings settings;
    settings.enabled = enabled;
    return settings;
  }
  // The input region last set: none = the whole window.
  std::optional<QRegion> inputRegion() const { return windows.inputRegions.last(); }
  QRect bodyRect() const { return pet.desktopWindow()->interactiveRect().toAlignedRect(); }
  void showAndSettle() {
    pet.applySettings(on());
    clock.advance(2300ms);
  }

  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  DesktopPetController pet{screens, windows, clock};
  int clicks = 0;
};

TEST_F(DesktopPetPortalTest, TheEntrancePlaysWhenThePetComesUpAndTakesNoInputMeanwhile) {
  pet.applySettings(on());
  ASSERT_TRUE(pet.isDesktopVisible());
  ASSERT_TRUE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
  EXPECT_EQ(pet.portals().entranceAnimation(Mode::DesktopInteractive)->startDate, clock.now());
  EXPECT_FALSE(pet.portals().entranceAnimation(Mode::AttachedDecorative));
  EXPECT_EQ(inputRegion(), QRegion()); // every press falls through
  EXPECT_TRUE(pet.portals().framePump().isActive(Source::Entrance));
  pet.handlePrimaryClick();
  pet.handleDoubleClick();
  pet.placement().handleDragBegin(pet.desktopWindow()->geometry().center());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(pet.placement().isDragging());

  clock.advance(2299ms);
  EXPECT_TRUE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
  clock.advance(1ms);
  EXPECT_FALSE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
  EXPECT_EQ(inputRegion(), QRegion(bodyRect()));
  EXPECT_FALSE(pet.portals().framePump().isRunning());
  pet.handlePrimaryClick();
  EXPECT_EQ(clicks, 1);

  // Already up: showing again plays nothing.
  pet.applySettings(on());
  pet.placement().moveToDefaultDesktopPosition();
  EXPECT_FALSE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
  // Off and on again: it comes out of the portal once more.
  pet.applySettings(on(false));
  pet.applySettings(on());
  EXPECT_TRUE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
}

TEST_F(DesktopPetPortalTest, HidingOrPerchingEndsTheEntranceAtOnce) {
  pet.applySettings(on());
  clock.advance(500ms);
  pet.applySettings(on(false));
  EXPECT_FALSE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
  EXPECT_FALSE(pet.portals().framePump().isRunning());
  EXPECT_EQ(clock.activeTimerCount(), 0);

  pet.applySettings(on());
  QWindow panel;
  panel.setGeometry(300, 600, 800, 212);
  pet.attachToQuickPaste(&panel, screens.displays().first());
  EXPECT_FALSE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
  EXPECT_FALSE(pet.portals().framePump().isActive(Source::Entrance));
  pet.detachFromQuickPaste();
  // Back from the perch the pet comes up through the portal.
  EXPECT_TRUE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
}

TEST_F(DesktopPetPortalTest, TheHideCompletesOnceAfterItsPlay) {
  pet.applySettings(on());
  clock.advance(1000ms); // mid-entrance: the hide ends it
  int completions = 0;
  pet.portals().playTemporaryHideAnimation([&] { ++completions; });
  EXPECT_FALSE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
  ASSERT_TRUE(pet.portals().temporaryHideAnimation());
  EXPECT_TRUE(pet.isDesktopVisible());
  EXPECT_EQ(inputRegion(), QRegion());
  EXPECT_TRUE(pet.portals().framePump().isActive(Source::TemporaryHide));
  pet.handlePrimaryClick();
  pet.handleContextMenu(QPoint(1, 1));
  EXPECT_EQ(clicks, 0);
  clock.advance(5649ms);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(pet.isDesktopVisible());
  clock.advance(1ms);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(pet.portals().temporaryHideAnimation());
  EXPECT_FALSE(pet.portals().framePump().isActive(Source::TemporaryHide));
  clock.advance(10s);
  EXPECT_EQ(completions, 1);
}

TEST_F(DesktopPetPortalTest, ASecondHideRestartsAndOnlyItsCompletionRuns) {
  showAndSettle();
  int first = 0, second = 0;
  pet.portals().playTemporaryHideAnimation([&] { ++first; });
  clock.advance(3000ms);
  pet.portals().playTemporaryHideAnimation([&] { ++second; });
  EXPECT_EQ(pet.portals().temporaryHideAnimation()->startDate, clock.now());
  clock.advance(5649ms);
  EXPECT_EQ(first + second, 0);
  clock.advance(1ms);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(DesktopPetPortalTest, HidingEverythingDropsTheHideWithoutItsCompletion) {
  showAndSettle();
  int completions = 0;
  pet.portals().playTemporaryHideAnimation([&] { ++completions; });
  clock.advance(2000ms);
  pet.applySettings(on(false));
  EXPECT_FALSE(pet.portals().temporaryHideAnimation());
  clock.advance(10s);
  EXPECT_EQ(completions, 0);
}

TEST_F(DesktopPetPortalTest, AHideThatCannotPlayCompletesAtOnce) {
  int completions = 0;
  // Off.
  pet.portals().playTemporaryHideAnimation([&] { ++completions; });
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(pet.portals().temporaryHideAnimation());
  // Perched.
  pet.applySettings(on());
  QWindow panel;
  panel.setGeometry(300, 600, 800, 212);
  pet.attachToQuickPaste(&panel, screens.displays().first());
  pet.portals().playTemporaryHideAnimation([&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(pet.portals().temporaryHideAnimation());
}

TEST_F(DesktopPetPortalTest, WhileHidingNoEntranceCanStartAndAPeekingPetComesOut) {
  showAndSettle();
  // Dropped at the left edge: docked and peeking.
  const QRectF frame = pet.desktopFrame();
  pet.placement().handleDragBegin(pet.desktopWindow()->geometry().center());
  pet.placement().handleDragChange(pet.desktopWindow()->geometry().center() -
                                   QPointF(frame.x() + 40, 0));
  pet.placement().handleDragEnd();
  clock.advance(1s);
  ASSERT_EQ(pet.behaviorState(), DesktopPetBehaviorState::HiddenPeek);
  pet.portals().playTemporaryHideAnimation([] {});
  EXPECT_TRUE(pet.placement().isRevealed());
  EXPECT_EQ(pet.placement().restingPlacement()->dockEdge, DesktopPetDockEdge::Left);
  EXPECT_FALSE(pet.portals().entranceAnimation(Mode::DesktopInteractive));
}

// At rest the pet repaints only when what it shows changes: no frame clock, a 0.18 s tick
// that finds the same picture, a pointer that does not move the eyes.
TEST_F(DesktopPetPortalTest, AtRestRepaintsOnlyForANewFrameOrGaze) {
  showAndSettle();
  QSignalSpy repaints(&pet, &DesktopPetController::changed);
  EXPECT_FALSE(pet.portals().framePump().isRunning());
  clock.advance(1500ms); // the first blink is 22 ticks (~4 s) away
  EXPECT_EQ(repaints.count(), 0);
  // The pointer near the pet turns the eyes: repaints while the gaze moves, then none.
  windows.pointer = pet.desktopWindow()->geometry().center() - QPointF(100, 100);
  clock.advance(1000ms);
  const qsizetype whileMoving = repaints.count();
  EXPECT_GT(whileMoving, 0);
  clock.advance(300ms);
  EXPECT_EQ(repaints.count(), whileMoving);
  EXPECT_FALSE(pet.portals().framePump().isRunning());
  // A blink is a new frame: repainted.
  clock.advance(4s);
  EXPECT_GT(repaints.count(), whileMoving);

  // A copy shows the "+1" mark: the frame clock runs while it animates, then stops.
  DesktopPetSettings reacting = on();
  reacting.reactsToClipboard = true;
  pet.applySettings(reacting);
  pet.liveliness().noteClipboardCapture();
  EXPECT_TRUE(pet.portals().framePump().isActive(Source::ReactionMark));
  clock.advance(2500ms);
  EXPECT_FALSE(pet.portals().framePump().isRunning());
}

} // namespace
} // namespace olvu
