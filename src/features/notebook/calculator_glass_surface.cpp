/*
 * Turns the panel opacity setting into the opacities and scales the notebook's glass is drawn
 * with. normalizedTransparency yields the 0...1 value that forTransparency feeds to the shared
 * panel levels.
 */
#include "features/notebook/calculator_glass_surface.h"

#include "ui/panel_glass_levels.h"

#include <algorithm>
#include <cmath>

namespace olvu {

CalculatorGlassSurface CalculatorGlassSurface::forTransparency(double t) {
  const PanelGlassLevels levels = PanelGlassLevels::forTransparency(t);
  CalculatorGlassSurface glass;
  glass.tintOpacity = levels.tintOpacity;
  glass.materialOpacity = levels.materialOpacity;
  glass.overlayOpacityScale = levels.overlayOpacityScale;
  glass.highlightOpacityScale = levels.highlightOpacityScale;
  glass.rimHighlightOpacityScale = levels.overlayOpacityScale;
  glass.rimDarkEdgeOpacityScale = 0.38 * glass.rimHighlightOpacityScale;
  return glass;
}

double CalculatorGlassSurface::normalizedTransparency(double panelOpacity) {
  // std::clamp would let NaN through, so NaN and the infinities become 0, opaque.
  if (!std::isfinite(panelOpacity)) return 0;
  return std::clamp(panelOpacity / 100.0, 0.0, 1.0);
}

} // namespace olvu
