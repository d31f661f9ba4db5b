#include "quickpaste/browser/quick_paste_preview_placement.h"

#include <algorithm>

namespace olvu::QuickPastePreviewPlacement {
namespace {

QRectF visible(const std::optional<QRectF>& frame) {
  return frame && !frame->isEmpty() ? *frame : QRectF(0, 0, 1440, 900);
}

} // namespace

QPointF origin(const QRectF& anchor, const std::optional<QRectF>& panel, const QSizeF& size,
               const std::optional<QRectF>& visibleFrame) {
  const QRectF v = visible(visibleFrame);
  const double w = size.width();
  const double h = size.height();
  // A card lies within its panel: a card frame that does not meet the panel's was taken
  // before the panel reached its place (a report still on its way), so the panel anchors.
  const QRectF card = panel && !anchor.intersects(*panel) ? *panel : anchor;
  // y grows upward: a frame's top is its bottom() in Qt's terms.
  double top = card.bottom();
  if (panel) top = std::max(top, panel->bottom());
  double y = top + kGapAbove;
  double x = card.center().x() - w / 2;
  x = std::max(x, v.left() + kMargin);
  x = std::min(x, v.right() - w - kMargin);
  if (panel) {
    const double lo = panel->left() + kMargin;
    const double hi = panel->right() - w - kMargin;
    // Wider than the panel less its margins: centred on the panel instead.
    x = lo <= hi ? std::clamp(x, lo, hi) : panel->center().x() - w / 2;
  }
  if (y + h > v.bottom() - kMargin) y = std::max(v.bottom() - h - kMargin, v.top() + kMargin);
  return {x, y};
}

QPointF originKeepingCenter(const QPointF& center, const QSizeF& size,
                            const std::optional<QRectF>& visibleFrame) {
  const QRectF v = visible(visibleFrame);
  double x = center.x() - size.width() / 2;
  x = std::min(std::max(x, v.left() + kMargin), v.right() - size.width() - kMargin);
  double y = center.y() - size.height() / 2;
  y = std::min(std::max(y, v.top() + kMargin), v.bottom() - size.height() - kMargin);
  return {x, y};
}

} // namespace olvu::QuickPastePreviewPlacement
