#include "features/notebook/calculator_glass_surface.h"

#include <algorithm>
#include <cmath>

namespace olvu {

CalculatorGlassSurface CalculatorGlassSurface::forTransparency(double t) {
  if (!std::isfinite(t)) t = 0;
  t = std::clamp(t, 0.0, 1.0);
  CalculatorGlassSurface glass;
  glass.tintOpacity = std::max((1 - t) * 0.78, 0.0);
  glass.materialOpacity = t >= 0.999 ? 0 : std::max(1 - 0.62 * t, 0.38);
  glass.overlayOpacityScale = std::max(1 - t, 0.0);
  glass.highlightOpacityScale = glass.overlayOpacityScale;
  glass.rimHighlightOpacityScale = glass.overlayOpacityScale;
  glass.rimDarkEdgeOpacityScale = 0.38 * glass.rimHighlightOpacityScale;
  return glass;
}

double CalculatorGlassSurface::normalizedTransparency(double panelOpacity) {
  if (!std::isfinite(panelOpacity)) return 0;
  return std::clamp(panelOpacity / 100.0, 0.0, 1.0);
}

} // namespace olvu
