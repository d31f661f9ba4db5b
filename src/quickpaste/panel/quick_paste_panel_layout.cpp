/*
 * Computes panel heights and spacings from the row mode and the optional sections, without keeping
 * state.
 */
#include "quickpaste/panel/quick_paste_panel_layout.h"

#include <algorithm>
#include <cmath>

namespace olvu {

double QuickPastePanelLayout::cardGridHeight(QuickPastePanelRowMode mode) {
  return mode == QuickPastePanelRowMode::Double ? 2 * kCardHeight + kCardSpacing : kCardHeight;
}

// Each open section adds to the base height: with the strip reserved and inline results of 100,
// the addition is 57 + 100 + 14 = 171.
double QuickPastePanelLayout::panelWindowHeight(QuickPastePanelRowMode mode,
                                                bool stripSpaceReserved,
                                                std::optional<double> inlineResultsReservedHeight) {
  double height = quickPastePanelWindowHeight(mode);
  if (stripSpaceReserved) height += kRecentApplicationsStripHeight;
  if (inlineResultsReservedHeight) height += *inlineResultsReservedHeight + 12 + 2;
  return height;
}

// A width of 1000 gives 976 * 0.035 = 34.16, so 34; widths below both insets give 0.
int QuickPastePanelLayout::topBarSpacerWidth(double panelWidth) {
  return static_cast<int>(std::floor(std::max(0.0, panelWidth - 2 * kHorizontalInset) * 0.035));
}

// The 36% share is held between 84 and 150: a height of 300 gives 108.
double QuickPastePanelLayout::fileNotFoundToastBottomPadding(QuickPastePanelRowMode mode) {
  return std::min(150.0, std::max(84.0, quickPastePanelWindowHeight(mode) * 0.36));
}

bool QuickPastePanelLayout::isResizeWorthIt(double currentHeight, double targetHeight) {
  return std::abs(currentHeight - targetHeight) > 0.5;
}

} // namespace olvu
