#include "features/stack/stack_panel_glass.h"

#include <algorithm>

namespace olvu {

StackPanelGlassOpacities StackPanelGlassOpacities::forPanelOpacity(double q) {
  // Past this value the material's remaining strength is below what a display can show, so
  // it is dropped instead of drawn faintly.
  constexpr double kMaterialCutoff = 0.9952502098060213;
  if (q <= 0) return {0.78, 1.0, 1.0, 1.0, 1.0, 0.38};
  const double fade = q > 1 ? 0.0 : std::max(1 - q, 0.0);
  StackPanelGlassOpacities o;
  o.tint = std::max((1 - std::min(q, 1.0)) * 0.78, 0.0);
  o.material = (q > 1 || q >= kMaterialCutoff) ? 0.0 : std::max(1 - 0.62 * q, 0.38);
  o.overlayScale = fade;
  o.highlightScale = fade;
  o.rimHighlightScale = fade;
  o.rimDarkEdgeScale = fade * 0.38;
  return o;
}

} // namespace olvu
