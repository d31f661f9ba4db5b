/*
 * Chooses the stack panel's rectangle: a kept frame is returned unchanged while it overlaps some
 * work area, otherwise a new one is computed at the right edge.
 */
#include "features/stack/stack_panel_geometry.h"

#include <algorithm>
#include <cmath>

namespace olvu::StackPanelGeometry {

QRect rightSideFrame(const QRect& workArea) {
  // A work area 601 high gives 480.8, floored to 480; one 1040 high gives 832, capped to 560.
  const int height =
      std::min(static_cast<int>(std::floor(workArea.height() * kHeightShare)), kMaxHeight);
  const int x = workArea.x() + workArea.width() - kWidth - kRightMargin;
  const int y = workArea.y() + (workArea.height() - height) / 2;
  return {x, y, kWidth, height};
}

QRect placement(const std::optional<QRect>& kept, const QList<QRect>& workAreas,
                const QRect& presentationWorkArea) {
  if (kept) {
    for (const QRect& area : workAreas)
      if (area.intersects(*kept)) return *kept;
  }
  return rightSideFrame(presentationWorkArea);
}

} // namespace olvu::StackPanelGeometry
