#include "app/desktop_pet_feature.h"
#include "app/magic_follow_feature.h"
#include "app_model_fixture.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "platform/fake/fake_panel_window_system.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::AppModelHarness;
using Action = DesktopPetContextMenuAction;

// The pet in a model: configured, warmed up, shown at its corner.
struct PetHarness {
  PetHarness() {
    h.screens.setDisplays({DisplayInfo{.id = 1,
                                       .frame = QRectF(0, 0, 1920, 1080),
                                       .visibleFrame = QRectF(0, 0, 1920, 1080),
                                       .isPrimary = true}});
    h.features.add(pet);
    h.build();
    h.settle();
    h.clock.advance(2500ms);
    h.settle();
  }
  // The model goes first: it drives the features through their shutdown.
  ~PetHarness() { h.model.reset(); }
  DesktopPetController& controller() { return *pet.controller(); }

  AppModelHarness h;
  FakePanelWindowSystem windows;
  MagicFollowFeature follow{windows};
  DesktopPetFeature pet{windows, nullptr, &h.wake, follow};
};

TEST(DesktopPetFeatureTest, TheMenuSendsThePetAwayUntilItsTimeOrASummon) {
  PetHarness p;
  ASSERT_TRUE(p.pet.controller());
  ASSERT_TRUE(p.controller().isDesktopVisible());
  const QDateTime start = p.h.clock.now();
  p.pet.performContextMenuAction(Action::HideOneHour);
  EXPECT_EQ(p.h.model->desktopPetHiddenUntil(), start.addSecs(3600));
  // It dives into its portal first, then goes.
  EXPECT_TRUE(p.controller().isDesktopVisible());
  EXPECT_TRUE(p.controller().temporaryHideAnimation());
  p.h.clock.advance(5650ms);
  EXPECT_FALSE(p.controller().isDesktopVisible());
  EXPECT_FALSE(p.controller().isEnabled());
  // A setting changed meanwhile keeps it away.
  p.pet.setDesktopPetClickToPaste(false);
  EXPECT_FALSE(p.controller().isDesktopVisible());
  // Its time comes: back, the deadline gone.
  p.h.clock.advance(3600s);
  EXPECT_TRUE(p.controller().isDesktopVisible());
  EXPECT_FALSE(p.h.model->desktopPetHiddenUntil());

  // A summon ends a hide early and puts it at its corner.
  p.pet.performContextMenuAction(Action::HideUntilTomorrow);
  p.h.clock.advance(5650ms);
  EXPECT_FALSE(p.controller().isDesktopVisible());
  p.pet.performContextMenuAction(Action::Summon);
  EXPECT_TRUE(p.controller().isDesktopVisible());
  EXPECT_TRUE(p.controller().entranceAnimation(DesktopPetInteractionMode::DesktopInteractive));
  EXPECT_FALSE(p.h.model->desktopPetHiddenUntil());
  // Quit without a panel to ask in does nothing to the pet.
  p.pet.performContextMenuAction(Action::Quit);
  EXPECT_TRUE(p.controller().isDesktopVisible());
}

TEST(DesktopPetFeatureTest, TheSessionComingBackPutsAMovedPetInPlace) {
  PetHarness p;
  QWidget* window = p.controller().desktopWindow();
  const QRect home = window->geometry();
  window->move(home.topLeft() + QPoint(-600, 0));
  p.h.wake.simulateSessionActive();
  p.h.clock.advance(10ms);
  EXPECT_EQ(window->geometry(), home);
}

} // namespace
} // namespace olvu
