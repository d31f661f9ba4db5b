/*
 * Pins the opacities that forSettings derives from a stored transparency, a tint strength and a
 * dark flag. One table varies the transparency, the other the strength and the flag, while the
 * remaining arguments stay fixed.
 */
#include "ui/quick_paste_panel_glass_values.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPastePanelGlassValues, TransparencyDrivesTintMaterialAndOverlay) {
  struct Case {
    int stored;
    double tint, material, overlay;
  };
  // Material falls by 0.0062 a step, so 99 gives 1 - 0.6138 = 0.3862, yet 100 drops to 0, not
  // 0.38. Inputs of -1 and 250 clamp to the ends.
  const QList<Case> cases = {
      {0, 0.78, 1.0, 1.0},   {1, 0.7722, 0.9938, 0.99},
      {50, 0.39, 0.69, 0.5}, {99, 0.0078, 0.3862, 0.01},
      {100, 0, 0, 0},        {-1, 0.78, 1.0, 1.0},
      {250, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto v = QuickPastePanelGlassValues::forSettings(c.stored, 5, false);
    EXPECT_NEAR(v.tintOpacity, c.tint, 1e-9);
    EXPECT_NEAR(v.materialOpacity, c.material, 1e-9);
    EXPECT_NEAR(v.overlayOpacityScale, c.overlay, 1e-9);
  }
}

TEST(QuickPastePanelGlassValues, DarkPanelsKeepATraceOfTint) {
  struct Case {
    int strength;
    bool dark;
    double alpha;
  };
  // Strength / 10, held to 0..1; dark raises lower results to 0.14, so 1 gives 0.14 but 2 keeps
  // 0.2.
  const QList<Case> cases = {{0, false, 0},  {0, true, 0.14},  {1, false, 0.1}, {1, true, 0.14},
                             {2, true, 0.2}, {12, false, 1.0}, {-4, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strength << (c.dark ? " dark" : " light"));
    EXPECT_NEAR(
        QuickPastePanelGlassValues::forSettings(1, c.strength, c.dark).nativeGlassTintOpacity,
        c.alpha, 1e-9);
  }
}

} // namespace
} // namespace olvu
