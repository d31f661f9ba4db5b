#include "ui/quick_paste_panel_glass_values.h"

#include <algorithm>

namespace olvu {

QuickPastePanelGlassValues QuickPastePanelGlassValues::forSettings(int panelOpacity,
                                                                   int tintStrength,
                                                                   bool usesDarkPanelTheme) {
  const double t = panelOpacity / 100.0;
  QuickPastePanelGlassValues v;
  v.tintOpacity = t <= 0 ? 0.78 : std::max(0.78 * (1 - std::min(t, 1.0)), 0.0);
  if (t <= 0)
    v.materialOpacity = 1.0;
  else if (t >= 0.999)
    v.materialOpacity = 0;
  else
    v.materialOpacity = std::max(1 - 0.62 * t, 0.38);
  v.overlayOpacityScale = t <= 0 ? 1.0 : (t > 1 ? 0 : std::max(1 - t, 0.0));
  const double tint = std::clamp(tintStrength, 0, 10) / 10.0;
  // A dark panel without tint would read as a hole in the desktop; it keeps a trace of it.
  v.nativeGlassTintOpacity = (tint <= 0.14 && usesDarkPanelTheme) ? 0.14 : tint;
  return v;
}

} // namespace olvu
