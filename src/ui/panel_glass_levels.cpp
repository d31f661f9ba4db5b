/*
 * Derives the opacities of a panel's glass layers from one transparency value.
 */
#include "ui/panel_glass_levels.h"

#include <algorithm>
#include <cmath>

namespace olvu {

PanelGlassLevels PanelGlassLevels::forTransparency(double t) {
  if (!std::isfinite(t)) t = 0;
  t = std::clamp(t, 0.0, 1.0);
  PanelGlassLevels levels;
  levels.tintOpacity = std::max((1 - t) * 0.78, 0.0);
  // Half transparency gives 0.69; just under 0.999 it is about 0.38, then it drops straight to 0.
  levels.materialOpacity = t >= 0.999 ? 0 : std::max(1 - 0.62 * t, 0.38);
  levels.overlayOpacityScale = std::max(1 - t, 0.0);
  levels.highlightOpacityScale = levels.overlayOpacityScale;
  return levels;
}

} // namespace olvu
