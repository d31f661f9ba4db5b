#pragma once

namespace olvu::RecentApplicationsStripMetrics {

inline constexpr double kIconSize = 36;
inline constexpr double kIconSpacing = 8;
inline constexpr double kHorizontalPadding = 12;
inline constexpr double kPanelMargin = 48;
inline constexpr double kHeight = 52;
inline constexpr int kMaxIcons = 20;

// How many icons fit beside the panel's margin, at most 20.
int capacity(double panelWidth);
// The strip's width for `count` icons, never wider than the panel leaves; 0 for none.
double width(int count, double panelWidth);
// The rim's two opacities at an overlay scale (1 − panel opacity / 100): outer, inner.
double outerRimOpacity(double overlayScale);
double innerRimOpacity(double overlayScale);

} // namespace olvu::RecentApplicationsStripMetrics
