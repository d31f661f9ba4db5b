/*
 * Plain arithmetic for a row of equal icons: how many a panel holds, how wide the row then is, and
 * how its rim fades with the overlay scale.
 */
#include "quickpaste/searchbar/recent_applications_strip_metrics.h"

#include <algorithm>
#include <cmath>

namespace olvu::RecentApplicationsStripMetrics {

int capacity(double panelWidth) {
  const double x = panelWidth - kPanelMargin - 2 * kHorizontalPadding;
  if (x < kIconSize) return 0;
  // Adding one spacing makes each icon cost 44: a 400 wide panel leaves x = 328, and 336 / 44
  // gives 7.
  return std::clamp(int(std::floor((x + kIconSpacing) / (kIconSize + kIconSpacing))), 0, kMaxIcons);
}

double width(int count, double panelWidth) {
  if (count <= 0) return 0;
  const double content =
      count * kIconSize + std::max(count - 1, 0) * kIconSpacing + 2 * kHorizontalPadding;
  return std::min(content, std::max(panelWidth - kPanelMargin, 0.0));
}

double outerRimOpacity(double overlayScale) {
  return 0.18 * std::clamp(overlayScale, 0.0, 1.0);
}
double innerRimOpacity(double overlayScale) {
  return 0.055 * std::clamp(overlayScale, 0.0, 1.0);
}

} // namespace olvu::RecentApplicationsStripMetrics
