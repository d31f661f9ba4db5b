#include "lifecycle/feature.h"
#include "lifecycle/feature_registry.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

struct Panel : Feature {};
struct Sound : Feature {};
struct LoudSound final : Sound {};

TEST(FeatureRegistryTest, FindsTheFirstFeatureOfATypeAndKeepsThePhaseOrder) {
  Panel panel;
  LoudSound loud;
  Sound quiet;
  FeatureRegistry registry({&panel});
  registry.add(loud);
  registry.add(quiet);
  // Registering a feature twice would run its phases twice.
  registry.add(panel);

  EXPECT_EQ(registry.all(), (QList<Feature*>{&panel, &loud, &quiet}));
  EXPECT_EQ(registry.find<Panel>(), &panel);
  // A subclass answers for its base, in registration order.
  EXPECT_EQ(registry.find<Sound>(), &loud);
  EXPECT_EQ(registry.find<LoudSound>(), &loud);
  EXPECT_EQ(FeatureRegistry().find<Panel>(), nullptr);
}

} // namespace
} // namespace olvu
