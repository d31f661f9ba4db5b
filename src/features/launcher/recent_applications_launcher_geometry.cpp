/*
 * Works out sizes and places with plain arithmetic and holds no state. The strip width follows
 * from the number of tiles, the window size from the strip width, and the frame from the window
 * size and the work area.
 */
#include "features/launcher/recent_applications_launcher_geometry.h"

#include <algorithm>
#include <cmath>

namespace olvu::RecentApplicationsLauncherGeometry {

int stripWidth(int appCount) {
  // Three tiles take 58 * 3 + 4 * 2 + 28 = 210, still under the 212 minimum; four take 272. A
  // negative count is taken as none and leaves 28, the padding alone.
  const int n = std::max(appCount, 0);
  return kTile * n + kGap * std::max(n - 1, 0) + 2 * kPadding;
}

QSize preferredPanelSize(int appCount, const QRectF& workArea) {
  const int minimum = kMinStripWidth + kTooltipRoom;
  const int strip = stripWidth(appCount);
  const int desired = appCount >= 1 && strip >= kMinStripWidth ? strip + kTooltipRoom : minimum;
  // An empty work area gives 0 here, which the last line raises to the 366 minimum.
  const int available = workArea.isEmpty() ? 0 : int(std::floor(workArea.width())) - kScreenMargin;
  return {std::min(desired, std::max(available, minimum)), kHeight};
}

QRect panelFrame(QSize size, const QRectF& workArea, const QRect& fallbackScreen) {
  if (workArea.isEmpty()) {
    QRect frame(QPoint(0, 0), size);
    if (!fallbackScreen.isEmpty()) frame.moveCenter(fallbackScreen.center());
    return frame;
  }
  const double x = workArea.center().x() - size.width() / 2.0;
  const double y = workArea.bottom() - kBottomInset - size.height();
  return {QPoint(int(std::lround(x)), int(std::lround(y))), size};
}

QRectF stripRect(int appCount, QSize windowSize) {
  const double width = std::max(stripWidth(appCount), kMinStripWidth);
  return {(windowSize.width() - width) / 2.0, double(windowSize.height() - kStripHeight), width,
          double(kStripHeight)};
}

int wrappedIndex(int current, int delta, int count) {
  if (count <= 0) return 0;
  // The remainder keeps the sign of the sum: from 0 by -1 among 5 gives -1, which becomes 4.
  const int moved = (current + delta) % count;
  return moved < 0 ? moved + count : moved;
}

} // namespace olvu::RecentApplicationsLauncherGeometry
