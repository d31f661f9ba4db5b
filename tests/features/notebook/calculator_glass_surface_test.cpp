/*
 * Checks the table that turns the calculator's opacity setting into glass opacities. The raw
 * setting is first normalised, which absorbs values out of range and NaN, and the result is then
 * scaled per layer.
 */
#include "features/notebook/calculator_glass_surface.h"

#include <gtest/gtest.h>

#include <limits>

namespace olvu {
namespace {

TEST(CalculatorGlassSurface, TransparencyTable) {
  struct Case {
    double opacitySetting;
    double tint, material, overlay, rimDark;
  };
  // With t as the setting over 100, tint is 0.78 * (1 - t), the dark rim 0.38 * (1 - t) and
  // material 0.38 + 0.62 * (1 - t). At 50 that gives 0.39, 0.19 and 0.69.
  const Case cases[] = {
      {0, 0.78, 1.0, 1.0, 0.38},
      {50, 0.39, 0.69, 0.5, 0.19},
      // Just under fully transparent some material stays; from 99.9 on it goes.
      {99.8, 0.00156, 0.38124, 0.002, 0.00076},
      {99.9, 0.00078, 0, 0.001, 0.00038},
      {100, 0, 0, 0, 0},
      // Out-of-range and broken settings clamp.
      {250, 0, 0, 0, 0},
      {-5, 0.78, 1.0, 1.0, 0.38},
      {std::numeric_limits<double>::quiet_NaN(), 0.78, 1.0, 1.0, 0.38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacitySetting);
    const auto glass = CalculatorGlassSurface::forTransparency(
        CalculatorGlassSurface::normalizedTransparency(c.opacitySetting));
    EXPECT_NEAR(glass.tintOpacity, c.tint, 1e-6);
    EXPECT_NEAR(glass.materialOpacity, c.material, 1e-6);
    EXPECT_NEAR(glass.overlayOpacityScale, c.overlay, 1e-6);
    EXPECT_NEAR(glass.highlightOpacityScale, c.overlay, 1e-6);
    EXPECT_NEAR(glass.rimDarkEdgeOpacityScale, c.rimDark, 1e-6);
  }
}

} // namespace
} // namespace olvu
