#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

namespace olvu {

// Sizes and places of the recent-applications launcher, in Qt's global (top-left) space.
namespace RecentApplicationsLauncherGeometry {

inline constexpr int kMaxApps = 20;
inline constexpr int kTile = 58;
inline constexpr int kGap = 4;
inline constexpr int kPadding = 14;
inline constexpr int kHeight = 130;
inline constexpr int kStripHeight = 82;
inline constexpr int kMinStripWidth = 212;
// Room beside the strip for tooltips that stick out past its ends.
inline constexpr int kTooltipRoom = 154;
inline constexpr int kScreenMargin = 32;
inline constexpr int kBottomInset = 18;
inline constexpr double kCornerRadius = 24;
inline constexpr double kTileCornerRadius = 15;

// The tiles with their gaps and end padding.
int stripWidth(int appCount);
// The window: the strip plus tooltip room (366 x 130 at least), no wider than the work area
// less 32 (but never below 366). An empty work area means no screen.
QSize preferredPanelSize(int appCount, const QRectF& workArea);
// Horizontally centred on the work area, its bottom 18 above the work area's bottom; centred
// on `fallbackScreen` when there is no work area.
QRect panelFrame(QSize size, const QRectF& workArea, const QRect& fallbackScreen = {});
// The band behind the tiles in a window of `windowSize`: centred, at the bottom.
QRectF stripRect(int appCount, QSize windowSize);
// `current` moved by `delta`, wrapping around `count` entries (0 when there are none).
int wrappedIndex(int current, int delta, int count);

} // namespace RecentApplicationsLauncherGeometry
} // namespace olvu
