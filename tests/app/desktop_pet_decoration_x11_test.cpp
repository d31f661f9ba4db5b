// A decoration named in the stored settings row is worn by the pet on the private display
// at launch; a name the pet does not know is dropped from the row.
#include "app_model_fixture.h"
#include "features/magicfollow/magic_follow_feature.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_feature.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "platform/fake/fake_panel_window_system.h"
#include "settings/settings_access.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::AppModelHarness;

// The row as a previous run left it, before the model opens the store.
void storeSelection(persistence::ModelContainer& container, const QString& id) {
  // A failed ASSERT here returns from this helper only; the calling test goes on and would build
  // the model over a row without the name.
  auto context = container.makeContext();
  ASSERT_TRUE(context);
  persistence::ModelContext& c = **context;
  SettingsAccess::ensureDefaultSettings(c);
  auto row = SettingsAccess::fetchSettings(c);
  row->desktopPetEmojiDebugSelection = id;
  c.update(row);
  ASSERT_TRUE(SettingsAccess::saveContext(c));
}

// Reads through the model's own context, so it may be called only while the model exists, before
// the reset at the end of the loop body.
std::optional<QString> storedSelection(AppModel& model) {
  return SettingsAccess::fetchSettings(*model.modelContext())->desktopPetEmojiDebugSelection;
}

TEST(DesktopPetDecorationTest, TheSettingsRowsDecorationIsWornAtLaunch) {
  // An empty `worn` means no forced decoration is expected, and an empty `kept` means the field
  // must read back empty after the launch.
  struct Row {
    const char* stored;
    std::optional<DesktopPetEmojiDecorationID> worn;
    std::optional<QString> kept;
  };
  const Row rows[] = {
      {"pizza", DesktopPetEmojiDecorationID::Pizza, QStringLiteral("pizza")},
      {"spiderWeb", DesktopPetEmojiDecorationID::SpiderWeb, QStringLiteral("spiderWeb")},
      {"birthday", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    AppModelHarness h;
    h.screens.setDisplays({DisplayInfo{.id = 1,
                                       .frame = QRectF(0, 0, 1920, 1080),
                                       .visibleFrame = QRectF(0, 0, 1920, 1080),
                                       .isPrimary = true}});
    FakePanelWindowSystem windows;
    MagicFollowFeature follow{windows};
    // The pet's callback holds `follow` by reference, so `follow` is declared first and outlives
    // the pet.
    DesktopPetFeature pet{windows, nullptr, &h.wake,
                          [&follow] { return follow.resolvePasteTargetApplication(); }};
    h.features.add(pet);
    // Has to come before build(): the model must find the name already stored, as it would after a
    // restart.
    storeSelection(*h.container, QString::fromLatin1(row.stored));
    h.build();
    h.settle();
    h.clock.advance(2500ms); // the warm-up configures the pet
    h.settle();
    h.clock.advance(2500ms); // and its entrance plays
    h.settle();
    ASSERT_TRUE(pet.controller()) << row.stored;
    DesktopPetController& controller = *pet.controller();
    ASSERT_TRUE(controller.isDesktopVisible()) << row.stored;
    const auto activity = controller.decorations().activeEmojiActivity();
    if (row.worn) {
      ASSERT_TRUE(activity) << row.stored;
      EXPECT_EQ(activity->visual.id, *row.worn);
      // The key carries the stored name behind a prefix: the "pizza" row gives "debug-pizza".
      EXPECT_EQ(activity->eventKey(), QStringLiteral("debug-") + QString::fromLatin1(row.stored));
    } else {
      // An activity that is not forced may be present without failing the row; only a forced one
      // would mean the unknown name was worn.
      EXPECT_FALSE(activity && activity->isForced()) << row.stored;
    }
    EXPECT_EQ(storedSelection(*h.model), row.kept) << row.stored;
    EXPECT_FALSE(controller.desktopWindow()->paintedRegion().isEmpty());
    // Ends the model while the pet, `follow` and `windows`, declared after the harness and so
    // destroyed before it, still exist.
    h.model.reset();
  }
}

} // namespace
} // namespace olvu
