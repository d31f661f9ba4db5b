#pragma once

namespace olvu {

// The stack card's glass strengths for the palette's panel opacity q (the stored 0...100
// divided by 100): 0 or less is a full frosted card, above 1 no glass at all.
struct StackPanelGlassOpacities {
  double tint = 0;
  double material = 0;
  double overlayScale = 0;
  double highlightScale = 0;
  double rimHighlightScale = 0;
  double rimDarkEdgeScale = 0;

  static StackPanelGlassOpacities forPanelOpacity(double q);

  bool operator==(const StackPanelGlassOpacities&) const = default;
};

} // namespace olvu
