/*
 * Traces the outline clockwise from the top edge, alternating straight edges with quarter arcs,
 * each arc starting where the line before it ended.
 */
#include "ui/quick_paste_preview_panel_corner_radii.h"

#include <algorithm>

namespace olvu {

QPainterPath QuickPastePreviewPanelCornerRadii::path(const QRectF& rect) const {
  // The outer max keeps the clamp's upper bound from going below 0 for an inverted rectangle. A 30
  // by 20 rectangle cuts a radius of 40 to 10.
  const double limit = std::max(0.0, std::min(rect.width(), rect.height()) / 2);
  const auto clamp = [limit](double r) { return std::clamp(r, 0.0, limit); };
  const double tl = clamp(topLeading), tr = clamp(topTrailing);
  const double bl = clamp(bottomLeading), br = clamp(bottomTrailing);
  QPainterPath p;
  p.moveTo(rect.left() + tl, rect.top());
  p.lineTo(rect.right() - tr, rect.top());
  // Qt counts angles counter-clockwise from three o'clock, so a sweep of -90 turns clockwise.
  if (tr > 0) p.arcTo(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr, 90, -90);
  p.lineTo(rect.right(), rect.bottom() - br);
  if (br > 0) p.arcTo(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
  p.lineTo(rect.left() + bl, rect.bottom());
  if (bl > 0) p.arcTo(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
  p.lineTo(rect.left(), rect.top() + tl);
  if (tl > 0) p.arcTo(rect.left(), rect.top(), 2 * tl, 2 * tl, 180, -90);
  p.closeSubpath();
  return p;
}

double clampedPanelCornerRadius(int setting) {
  return static_cast<double>(std::clamp(setting, 0, 40));
}

} // namespace olvu
