#pragma once

namespace olvu {

// How much glass the notebook window shows for a panel transparency t (0 opaque ... 1 fully
// transparent, the user's QuickPaste panel opacity / 100): the tint fades out with t, the
// frosted material stays at least 38% until the panel is fully transparent, and the sheen
// follows the tint.
struct CalculatorGlassSurface {
  static constexpr double kCornerRadius = 10;

  double tintOpacity = 0;
  double materialOpacity = 0;
  double overlayOpacityScale = 0;
  double highlightOpacityScale = 0;
  double rimHighlightOpacityScale = 0;
  double rimDarkEdgeOpacityScale = 0;
  double topHighlightBoost = 1.16;
  double bottomShadowScale = 0.4;

  static CalculatorGlassSurface forTransparency(double normalizedTransparency);
  // The panel opacity setting (0...100) as a transparency, clamped.
  static double normalizedTransparency(double panelOpacity);
};

} // namespace olvu
