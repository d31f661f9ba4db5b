/*
 * Works out the card grid's column count and gaps from a width, and the glass opacities from a
 * percentage, as plain arithmetic without stored state.
 */
#include "quickpaste/browser/quick_paste_fullscreen_browser_layout.h"

#include <algorithm>
#include <cmath>

namespace olvu::QuickPasteFullscreenBrowserLayout {

Grid grid(double width, double cardWidth, double minimumGap) {
  const double w = std::max(width, cardWidth + 2 * minimumGap);
  Grid result;
  // Width 1000 with 200-wide cards and a minimum gap of 14: 986 / 214 gives 4 columns, and the 200
  // left over makes five gaps of 40.
  result.columns = std::max(1, int(std::floor((w - minimumGap) / (cardWidth + minimumGap))));
  result.gap = std::max(minimumGap, (w - cardWidth * result.columns) / (result.columns + 1));
  return result;
}

Glass glass(double panelOpacitySetting) {
  const double p = panelOpacitySetting / 100;
  Glass result;
  if (p <= 0) return result;
  result.tintOpacity = std::max(0.0, (1 - std::min(p, 1.0)) * 0.78);
  result.materialOpacity = p >= 0.999 ? 0 : std::max(1 - 0.62 * p, 0.38);
  result.overlayOpacityScale = p > 1 ? 0 : 1 - p;
  return result;
}

} // namespace olvu::QuickPasteFullscreenBrowserLayout
