// The pet's settings page on the private display, without a tray: a pet sent away until
// tomorrow comes back when the page turns it on.
#include "app/settings_root_installer.h"
#include "app/settings_window.h"
#include "app/settings_window_presenter.h"
#include "app_model_fixture.h"
#include "features/magicfollow/magic_follow_feature.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_feature.h"
#include "foundation/persistence/model_context.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_server_clock.h"
#include "settings/pages/settings_switch.h"
#include "settings/settings_access.h"
#include "support/x11_clipboard_tools.h"

#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Action = DesktopPetContextMenuAction;

// Joins a model on a clock moved by hand to real X11 windows. The constructor builds the model
// with the pet added and moves the clock 2.5 s on, so that a test starts with the pet configured.
struct PetOnTheDisplay {
  PetOnTheDisplay() {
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
  // The window is closed before the model goes, because the presenter was made over a reference to
  // that model. The pet and `follow` are still alive at the reset, since members are destroyed
  // only after this body.
  ~PetOnTheDisplay() {
    if (SettingsWindow* window = presenter ? presenter->window() : nullptr) window->close();
    h.model.reset();
  }
  // Makes the presenter on the first call and reuses it later. Returns null when there is no
  // window or it is not exposed in time, so callers must check the result.
  SettingsWindow* open(const QString& destination) {
    if (!presenter) {
      SettingsWindowEnvironment environment;
      environment.windows = &windows;
      environment.serverTime = [this] { return serverClock.now(); };
      environment.makeRootView = makeSettingsRootView;
      presenter = std::make_unique<SettingsWindowPresenter>(*h.model, std::move(environment));
    }
    // Set before the window is asked for, so the destination is already pending when the window
    // opens.
    h.model->pendingSettingsNavigationDestinationRawValue.set(destination);
    presenter->openSettingsWindow();
    SettingsWindow* window = presenter->window();
    if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
    h.settle();
    return window;
  }
  // Settles the model and waits for the checkpoints before reading through a fresh context, so the
  // answer comes from the store and not from the value the model publishes.
  std::optional<QDateTime> storedHiddenUntil() {
    h.settle();
    h.container->waitForCheckpoints();
    auto context = h.container->makeContext().value();
    return SettingsAccess::fetchSettings(*context).object.desktopPetHiddenUntil;
  }

  test::AppModelHarness h;
  X11PanelWindowSystem windows;
  X11ServerClock serverClock;
  MagicFollowFeature follow{windows};
  DesktopPetFeature pet{windows, nullptr, &h.wake,
                        [this] { return follow.resolvePasteTargetApplication(); }};
  std::unique_ptr<SettingsWindowPresenter> presenter;
};

// The hide is checked in both the model and the store before the click and after it, so a switch
// that brought the pet back but left the deadline stored would fail.
TEST(DesktopPetSettingsX11Test, ThePageTurnsAPetSentAwayBackOn) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs the private X display";
  PetOnTheDisplay p;
  ASSERT_TRUE(p.pet.controller() && p.pet.controller()->isDesktopVisible());
  p.pet.performContextMenuAction(Action::HideUntilTomorrow);
  p.h.clock.advance(5650ms); // its portal
  ASSERT_FALSE(p.pet.controller()->isDesktopVisible());
  ASSERT_TRUE(p.storedHiddenUntil());

  ASSERT_NE(p.open("desktopPet"), nullptr);
  auto* row = p.presenter->window()->findChild<QWidget*>("pet-enabled");
  ASSERT_NE(row, nullptr);
  auto* toggle = row->findChild<SettingsSwitch*>();
  ASSERT_NE(toggle, nullptr);
  // Away, the pet is not on: the switch says so, and turning it on brings the pet back.
  EXPECT_FALSE(toggle->isOn());
  QTest::mouseClick(toggle, Qt::LeftButton);
  p.h.settle();
  // Waits up to 3 s of real time for the pet. The test does not advance `h.clock` after the portal
  // has played, so it is the click and not the deadline that brings the pet back.
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.pet.controller()->isDesktopVisible(); }, 3000));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FALSE(p.h.model->desktopPetHiddenUntil());
  EXPECT_FALSE(p.storedHiddenUntil());
  EXPECT_TRUE(p.h.model->enableDesktopPet());
}

} // namespace
} // namespace olvu
