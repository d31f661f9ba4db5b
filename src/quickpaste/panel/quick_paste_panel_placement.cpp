/*
 * Works out where a panel goes and which display a point or frame belongs to, purely from the
 * rectangles passed in. Choosing a display and computing the anchored frame are separate steps,
 * and a missing display is an ordinary result that the frame calculation accepts.
 */
#include "quickpaste/panel/quick_paste_panel_placement.h"

#include <algorithm>

namespace olvu {

QRectF QuickPastePanelPlacement::fixedPositionFrame(QuickPastePanelPositionStyle style,
                                                    const QSizeF& size,
                                                    const std::optional<DisplayInfo>& screen,
                                                    double bottomSpacing,
                                                    const QPointF& currentOrigin) {
  if (!screen) return QRectF(currentOrigin, size);
  if (style == QuickPastePanelPositionStyle::Center) {
    const QRectF area = screen->visibleFrame;
    return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                  size.width(), size.height());
  }
  // The whole display, panels and docks included: the panel is summoned over them.
  const QRectF full = screen->frame;
  // With y pointing up, QRectF's top(), its smallest y, is the display's lower edge. On a 1920 by
  // 1080 display at the origin, an 800-wide panel with spacing 20 lands at (560, 20).
  return QRectF(full.center().x() - size.width() / 2, full.top() + std::max(bottomSpacing, 0.0),
                size.width(), size.height());
}

bool QuickPastePanelPlacement::shouldForcePosition(const QRectF& frame,
                                                   const QList<DisplayInfo>& displays) {
  if (frame.isEmpty()) return true;
  // Sharing just an edge is not an intersection, so a frame lying flush against a display from
  // outside still counts as off screen.
  return std::none_of(displays.begin(), displays.end(),
                      [&](const DisplayInfo& d) { return d.frame.intersects(frame); });
}

std::optional<DisplayInfo>
QuickPastePanelPlacement::displayContaining(const QPointF& point,
                                            const QList<DisplayInfo>& displays) {
  for (const DisplayInfo& d : displays) {
    // Half-open on the far edges, so a point on a shared edge belongs to one display only.
    const QRectF& f = d.frame;
    if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() &&
        point.y() < f.bottom())
      return d;
  }
  return std::nullopt;
}

std::optional<DisplayInfo>
QuickPastePanelPlacement::displayOfFrame(const QRectF& frame, const QList<DisplayInfo>& displays) {
  std::optional<DisplayInfo> best;
  double bestArea = 0;
  for (const DisplayInfo& d : displays) {
    const QRectF common = d.frame.intersected(frame);
    const double area = common.width() * common.height();
    // Starting from 0 with a strict comparison leaves out displays without overlap and lets the
    // earlier one win a tie. A frame with 300 of its width on one display and 700 on the next, at
    // equal height, goes to the second.
    if (area > bestArea) {
      bestArea = area;
      best = d;
    }
  }
  return best;
}

} // namespace olvu
