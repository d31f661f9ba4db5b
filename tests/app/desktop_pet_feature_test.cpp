#include "app/desktop_pet_feature.h"
#include "app/magic_follow_feature.h"
#include "app_model_fixture.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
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
