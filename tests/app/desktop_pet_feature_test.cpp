#include "app_model_fixture.h"
#include "features/magicfollow/magic_follow_feature.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_feature.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/persistence/model_context.h"
#include "platform/fake/fake_panel_window_system.h"
#include "settings/settings_access.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::AppModelHarness;
using Action = DesktopPetContextMenuAction;

// The pet in a model: configured, warmed up, shown at its corner.
struct PetHarness {
  // `hiddenUntil`: the deadline of a hide the settings row keeps from an earlier run.
  explicit PetHarness(std::optional<QDateTime> hiddenUntil = std::nullopt) {
    h.screens.setDisplays({DisplayInfo{.id = 1,
                                       .frame = QRectF(0, 0, 1920, 1080),
                                       .visibleFrame = QRectF(0, 0, 1920, 1080),
                                       .isPrimary = true}});
    h.features.add(pet);
    h.build();
    if (hiddenUntil) {
      auto context = h.container->makeContext().value();
      SettingsAccess::changeSettings(
          *context, [&](AppSettings& row) { row.desktopPetHiddenUntil = hiddenUntil; });
    }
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
  DesktopPetFeature pet{windows, nullptr, &h.wake,
                        [this] { return follow.resolvePasteTargetApplication(); }};
};

// The settings row as stored, once the model's writes are done.
AppSettings storedRow(PetHarness& p) {
  p.h.settle();
  auto context = p.h.container->makeContext().value();
  return SettingsAccess::fetchSettings(*context).object;
}

TEST(DesktopPetFeatureTest, TheMenuSendsThePetAwayUntilItsTimeOrASummon) {
  PetHarness p;
  ASSERT_TRUE(p.pet.controller());
  ASSERT_TRUE(p.controller().isDesktopVisible());
  const QDateTime start = p.h.clock.now();
  p.pet.performContextMenuAction(Action::HideOneHour);
  EXPECT_EQ(p.h.model->desktopPetHiddenUntil(), start.addSecs(3600));
  // It dives into its portal first, then goes.
  EXPECT_TRUE(p.controller().isDesktopVisible());
  EXPECT_TRUE(p.controller().portals().temporaryHideAnimation());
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
  EXPECT_TRUE(
      p.controller().portals().entranceAnimation(DesktopPetInteractionMode::DesktopInteractive));
  EXPECT_FALSE(p.h.model->desktopPetHiddenUntil());
  // Quit without a panel to ask in does nothing to the pet.
  p.pet.performContextMenuAction(Action::Quit);
  EXPECT_TRUE(p.controller().isDesktopVisible());
}

// A suspend stops the timer that ends a hide while the wall clock runs on: the deadline is
// read again when the machine wakes, the session comes back or the screens change, and the
// end is scheduled for the time really left.
TEST(DesktopPetFeatureTest, AWakeEndsAHideWhoseTimePassedDuringTheSleep) {
  struct Row {
    const char* trigger;
    std::function<void(PetHarness&)> fire;
  };
  const DisplayInfo screen{.id = 1,
                           .frame = QRectF(0, 0, 1920, 1080),
                           .visibleFrame = QRectF(0, 0, 1920, 1080),
                           .isPrimary = true};
  const Row rows[] = {
      {"wake", [](PetHarness& p) { p.h.wake.simulateWake(); }},
      {"session", [](PetHarness& p) { p.h.wake.simulateSessionActive(); }},
      {"screens", [&](PetHarness& p) { p.h.screens.setDisplays({screen}); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.trigger);
    PetHarness p;
    const QDateTime start = p.h.clock.now();
    p.pet.performContextMenuAction(Action::HideThirtyMinutes);
    ASSERT_EQ(p.h.model->desktopPetHiddenUntil(), start.addSecs(1800));
    EXPECT_EQ(storedRow(p).desktopPetHiddenUntil, start.addSecs(1800));
    p.h.clock.advance(6s); // gone, whatever plays as it leaves
    // Asleep for 20 minutes from the start: 10 are left, not 30.
    p.h.clock.setNow(start.addSecs(1200));
    row.fire(p);
    p.h.clock.advance(10ms);
    EXPECT_FALSE(p.controller().isDesktopVisible());
    p.h.clock.advance(std::chrono::seconds(600) - 20ms);
    EXPECT_FALSE(p.controller().isDesktopVisible());
    p.h.clock.advance(20ms);
    EXPECT_TRUE(p.controller().isDesktopVisible());
    EXPECT_FALSE(p.h.model->desktopPetHiddenUntil());

    // Asleep past the deadline: back as soon as it wakes, the deadline gone.
    p.pet.performContextMenuAction(Action::HideOneHour);
    p.h.clock.advance(6s);
    p.h.clock.setNow(p.h.clock.now().addSecs(2 * 3600));
    EXPECT_FALSE(p.controller().isDesktopVisible());
    row.fire(p);
    p.h.clock.advance(10ms);
    EXPECT_TRUE(p.controller().isDesktopVisible());
    EXPECT_FALSE(p.h.model->desktopPetHiddenUntil());
  }
}

// Started again over a row that keeps the pet away: before the deadline it stays away for the
// time left; after it, it is back at the start and the row holds no deadline.
TEST(DesktopPetFeatureTest, AStoredHideOutlivesARestartUntilItsDeadline) {
  // The harness's clock starts here.
  const QDateTime launch(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
  {
    PetHarness p(launch.addSecs(1200));
    ASSERT_EQ(p.h.clock.now(), launch.addMSecs(2500));
    EXPECT_EQ(p.h.model->desktopPetHiddenUntil(), launch.addSecs(1200));
    EXPECT_FALSE(p.controller().isDesktopVisible());
    p.h.clock.advance(std::chrono::seconds(1200) - 2600ms);
    EXPECT_FALSE(p.controller().isDesktopVisible());
    p.h.clock.advance(200ms);
    EXPECT_TRUE(p.controller().isDesktopVisible());
    EXPECT_FALSE(p.h.model->desktopPetHiddenUntil());
    EXPECT_FALSE(storedRow(p).desktopPetHiddenUntil);
  }
  PetHarness late(launch.addSecs(-60));
  EXPECT_TRUE(late.controller().isDesktopVisible());
  EXPECT_FALSE(late.h.model->desktopPetHiddenUntil());
  EXPECT_FALSE(storedRow(late).desktopPetHiddenUntil);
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

// A stored field as a value to compare; none when the row leaves it out.
template <class T> QVariant field(const std::optional<T>& value) {
  return value ? QVariant::fromValue(*value) : QVariant();
}

// Each setter publishes its normalised value at once, writes the same into the settings row
// and hands it to the pet; a value that normalises to nothing changes nothing.
TEST(DesktopPetFeatureTest, EachSetterPublishesStoresAndAppliesItsNormalisedField) {
  PetHarness p;
  AppModel& m = *p.h.model;
  DesktopPetFeature& pet = p.pet;
  const DesktopPetSettings& applied = p.controller().settings();
  const auto storedRow = [&] { return SettingsAccess::fetchSettings(*m.modelContext()); };

  // The switches, each turned from its default (the pet itself last: off, it takes no more).
  using F = DesktopPetFeature;
  using S = DesktopPetSettings;
  const struct {
    void (F::*set)(bool);
    Published<bool> AppModel::*published;
    std::optional<bool> AppSettings::*stored;
    bool S::*inThePet;
    bool value;
  } flags[] = {
      {&F::setDesktopPetReactsToClipboard, &AppModel::desktopPetReactsToClipboard,
       &AppSettings::desktopPetReactsToClipboard, &S::reactsToClipboard, false},
      {&F::setDesktopPetAutoHideAtEdge, &AppModel::desktopPetAutoHideAtEdge,
       &AppSettings::desktopPetAutoHideAtEdge, &S::autoHideAtEdge, false},
      {&F::setDesktopPetFollowsKeyboard, &AppModel::desktopPetFollowsKeyboard,
       &AppSettings::desktopPetFollowsKeyboard, &S::followsKeyboard, false},
      {&F::setDesktopPetClickToPaste, &AppModel::desktopPetClickToPaste,
       &AppSettings::desktopPetClickToPaste, &S::clickToPaste, false},
      {&F::setDesktopPetDoubleClickOpensQuickPaste, &AppModel::desktopPetDoubleClickOpensQuickPaste,
       &AppSettings::desktopPetDoubleClickOpensQuickPaste, &S::doubleClickOpensQuickPaste, false},
      {&F::setDesktopPetSuperFansCrownEnabled, &AppModel::desktopPetSuperFansCrownEnabled,
       &AppSettings::desktopPetSuperFansCrownEnabled, &S::superFansCrownEnabled, true},
  };
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    const auto& f = flags[i];
    SCOPED_TRACE(i);
    (pet.*f.set)(f.value);
    EXPECT_EQ((m.*f.published)(), f.value) << "published at once";
    p.h.settle();
    EXPECT_EQ((*storedRow()).*f.stored, std::optional(f.value)) << "stored in its own field";
    EXPECT_EQ(applied.*f.inThePet, f.value);
  }

  // The values, normalised: model, row and pet read the same.
  const auto eyes = [&] {
    return QVariant(applied.eyeExpression == DesktopPetEyeExpression::Cool
                        ? QStringLiteral("cool")
                        : QStringLiteral("regular"));
  };
  const struct {
    const char* name;
    std::function<void()> set;
    std::function<QVariant()> published;
    std::function<QVariant(const AppSettings&)> stored;
    std::function<QVariant()> inThePet;
    QVariant expected;
  } values[] = {
      {"scale rounded", [&] { pet.setDesktopPetScale(4.6); },
       [&] { return QVariant(m.desktopPetScale()); },
       [](const AppSettings& r) { return field(r.desktopPetScale); },
       [&] { return QVariant(applied.scale); }, 5.0},
      {"scale clamped", [&] { pet.setDesktopPetScale(9.0); },
       [&] { return QVariant(m.desktopPetScale()); },
       [](const AppSettings& r) { return field(r.desktopPetScale); },
       [&] { return QVariant(applied.scale); }, 6.0},
      {"tint", [&] { pet.setDesktopPetTintColor(QStringLiteral("#ff8800")); },
       [&] { return QVariant(m.desktopPetTintColor()); },
       [](const AppSettings& r) { return field(r.desktopPetTintColor); },
       [&] { return QVariant(applied.appearance.tintHex); }, QStringLiteral("FF8800")},
      {"tint not a colour", [&] { pet.setDesktopPetTintColor(QStringLiteral("#ff88")); },
       [&] { return QVariant(m.desktopPetTintColor()); },
       [](const AppSettings& r) { return field(r.desktopPetTintColor); },
       [&] { return QVariant(applied.appearance.tintHex); }, QStringLiteral("FF8800")},
      {"opacity", [&] { pet.setDesktopPetOpacity(150); },
       [&] { return QVariant(qint64(m.desktopPetOpacity())); },
       [](const AppSettings& r) { return field(r.desktopPetOpacity); },
       [&] { return QVariant(qint64(applied.appearance.opacityPercent)); }, qint64(100)},
      {"eyes", [&] { pet.setDesktopPetEyeExpression(QStringLiteral("cool")); },
       [&] { return QVariant(m.desktopPetEyeExpressionRawValue()); },
       [](const AppSettings& r) { return field(r.desktopPetEyeExpressionRaw); }, eyes,
       QStringLiteral("cool")},
  };
  for (const auto& c : values) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(c.published(), c.expected) << "published at once";
    p.h.settle();
    EXPECT_EQ(c.stored(*storedRow()), c.expected) << "stored in its own field";
    EXPECT_EQ(c.inThePet(), c.expected);
  }

  pet.setDesktopPetEnabled(false);
  EXPECT_FALSE(m.enableDesktopPet());
  p.h.settle();
  EXPECT_EQ(storedRow()->enableDesktopPet, std::optional(false));
  EXPECT_FALSE(p.controller().isEnabled());
  EXPECT_FALSE(p.controller().isDesktopVisible());
}

} // namespace
} // namespace olvu
