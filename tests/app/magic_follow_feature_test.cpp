// The dot shown after a copy follows the switch and the duration however they change: the
// settings pages write through the model's setters, not the feature's.
#include "app_model_fixture.h"

#include "app/settings_row_writer.h"
#include "features/magicfollow/magic_follow_controller.h"
#include "features/magicfollow/magic_follow_feature.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

struct MagicFollowHarness {
  MagicFollowHarness() {
    // The fake desktop and the feature are handed over before build(), and the switch is turned on
    // only once the model has settled.
    h.usePanelDesktop(windows, pointers);
    h.features.add(feature);
    model = &h.build();
    h.settle();
    model->settingsRow().setMagicFollowEnabled(true);
  }
  // A copy arrives and the dot comes up for it.
  bool copyShowsTheDot() {
    // A new count gives each capture its own change number and its own text, \"copy 1\" then
    // \"copy 2\", so no copy repeats an earlier one.
    ++changeCount;
    h.monitor.capture(changeCount, test::textSnapshot(QStringLiteral("copy %1").arg(changeCount)));
    h.settle();
    // A feature without a controller counts as showing no dot.
    return feature.controller() && feature.controller()->isShown();
  }
  // The fakes and the feature come before the harness, so they are destroyed after the model that
  // uses them.
  FakePanelWindowSystem windows;
  FakeGlobalPointerMonitor pointers;
  MagicFollowFeature feature{windows};
  test::AppModelHarness h;
  AppModel* model = nullptr;
  int changeCount = 0;
};

TEST(MagicFollowFeatureTest, SwitchingOffThroughTheModelHidesTheDotShown) {
  MagicFollowHarness m;
  ASSERT_TRUE(m.copyShowsTheDot());
  m.model->settingsRow().setMagicFollowEnabled(false);
  EXPECT_FALSE(m.feature.controller()->isShown());
  EXPECT_FALSE(m.copyShowsTheDot());
}

TEST(MagicFollowFeatureTest, ADurationChangedThroughTheModelAppliesToTheDotShown) {
  MagicFollowHarness m;
  m.model->settingsRow().setMagicFollowDuration(QStringLiteral("20"));
  ASSERT_TRUE(m.copyShowsTheDot());
  m.model->settingsRow().setMagicFollowDuration(QStringLiteral("5"));
  // Six seconds exceed the new duration of 5 but not the old 20, so the dot is gone only if the
  // change reached the one already up.
  m.h.clock.advance(6s);
  m.h.settle();
  EXPECT_FALSE(m.feature.controller()->isShown());
}

TEST(MagicFollowFeatureTest, TheFeaturesOwnSettersTakeTheSameRoad) {
  MagicFollowHarness m;
  ASSERT_TRUE(m.copyShowsTheDot());
  // With Always no timeout can hide the dot, which leaves the switch below as the cause when it
  // goes.
  m.feature.setMagicFollowDuration(MagicFollowDuration::Always);
  EXPECT_EQ(m.model->magicFollowDurationRaw(), QStringLiteral("always"));
  m.feature.setMagicFollowEnabled(false);
  EXPECT_FALSE(m.model->enableMagicFollow());
  EXPECT_FALSE(m.feature.controller()->isShown());
}

} // namespace
} // namespace olvu
