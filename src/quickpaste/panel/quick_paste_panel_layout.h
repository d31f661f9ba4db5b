#pragma once

#include "quickpaste/data/quick_paste_panel_row_mode.h"

#include <optional>

namespace olvu {

// The panel's sizes, in points. The chrome (top bar and cards) keeps its base height at the
// bottom of the window; the recent-applications strip and the inline results open above it.
namespace QuickPastePanelLayout {

inline constexpr double kTopBarHeight = 44;
inline constexpr double kTopSectionTopPadding = 14.0 / 3.0;
inline constexpr double kTopSectionBottomPadding = 7;
inline constexpr double kTopBarSpacing = 10;
inline constexpr double kHorizontalInset = 12;
inline constexpr double kRecentApplicationsStripHeight = 57;
inline constexpr double kCardHeight = 146;
inline constexpr double kCardSpacing = 6;
inline constexpr double kCardGridVerticalOffset = -4;
inline constexpr double kOverlayCardWidth = 310;
inline constexpr double kOverlayCardCornerRadius = 22;

double cardGridHeight(QuickPastePanelRowMode mode);
// The window height the panel asks for. `inlineResultsReservedHeight` is present while the
// inline results are shown.
double panelWindowHeight(QuickPastePanelRowMode mode, bool stripSpaceReserved,
                         std::optional<double> inlineResultsReservedHeight);
// The two clear spacers of the top bar, whole points.
int topBarSpacerWidth(double panelWidth);
double fileNotFoundToastBottomPadding(QuickPastePanelRowMode mode);
// The window follows a new height only past half a point, so rounding never makes it jitter.
bool isResizeWorthIt(double currentHeight, double targetHeight);

} // namespace QuickPastePanelLayout
} // namespace olvu
