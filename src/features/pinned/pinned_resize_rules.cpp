/*
 * Turns a pointer drag into a new frame for a pinned window. For item windows, hitTest names the
 * region under the press, and itemFrame either moves that one edge or hands a corner to
 * cornerFrame, which scales both sides together. For the image handle, lockedMode settles on a
 * behaviour and its result is the mode handleFrame expects. The limits are part of each formula
 * rather than a correction afterwards, so the edge or corner opposite the drag stays put when one
 * is reached.
 */
#include "features/pinned/pinned_resize_rules.h"

#include "features/pinned/pinned_image_layout.h"

#include <algorithm>
#include <cmath>

namespace olvu::PinnedResize {

namespace {

constexpr double kLockDistance = 6;

// With y up, y() is the bottom edge on screen and maxY the top one; QRectF::top() would name the
// wrong side.
struct Edges {
  double minX, minY, maxX, maxY;
  explicit Edges(const QRectF& r)
      : minX(r.x()), minY(r.y()), maxX(r.x() + r.width()), maxY(r.y() + r.height()) {}
};

// Projects the drag onto the diagonal from the fixed corner to the dragged one, so movement across
// that diagonal changes nothing. For a 200 by 100 frame with its bottom-left corner fixed, a drag
// of (20, 0) gives scale (200 * 220 + 100 * 100) / 50000 = 1.08, hence 216 by 108.
QRectF cornerFrame(const QRectF& start, const QPointF& d, const QSizeF& minimum,
                   const QRectF& visible, bool fixedLeft, bool fixedBottom) {
  const Edges s(start);
  const Edges v(visible);
  // Both sides are divisors below, so they are kept at 1 or more.
  const double w1 = std::max(start.width(), 1.0);
  const double h1 = std::max(start.height(), 1.0);
  // u runs from the fixed corner to the dragged one.
  const QPointF u(fixedLeft ? start.width() : -start.width(),
                  fixedBottom ? start.height() : -start.height());
  const double uu = u.x() * u.x() + u.y() * u.y();
  double scale = uu > 0 ? (u.x() * (u.x() + d.x()) + u.y() * (u.y() + d.y())) / uu : 1;
  // The room is measured from the fixed edge to the visible frame's edge on the dragged side.
  const double availW = fixedLeft ? v.maxX - s.minX : s.maxX - v.minX;
  const double availH = fixedBottom ? v.maxY - s.minY : s.maxY - v.minY;
  const double minScale = std::max(minimum.width() / w1, minimum.height() / h1);
  double maxScale =
      std::min(std::max(minimum.width(), availW) / w1, std::max(minimum.height(), availH) / h1);
  // The side with less room can allow a smaller scale than the other side's minimum needs: limits
  // of 0.6 and 0.8 with a minScale of 0.8 would give 0.6, which is raised to 0.8 here.
  maxScale = std::max(maxScale, minScale);
  scale = std::min(maxScale, std::max(minScale, scale));
  const double w = w1 * scale;
  const double h = h1 * scale;
  return QRectF(fixedLeft ? s.minX : s.maxX - w, fixedBottom ? s.minY : s.maxY - h, w, h);
}

} // namespace

std::optional<PinnedItemResizeRegion> hitTest(const QPointF& point, const QRectF& bounds,
                                              double edgeThickness) {
  const Edges b(bounds);
  if (point.x() < b.minX || point.x() > b.maxX || point.y() < b.minY || point.y() > b.maxY)
    return std::nullopt;
  const double t = std::max(edgeThickness, 1.0);
  // Both limits are inclusive: for x from 0 to 100 and a thickness of 8, 8 is still left and 92
  // already right.
  const bool left = point.x() <= b.minX + t;
  const bool right = point.x() >= b.maxX - t;
  if (point.y() >= b.maxY - t)
    return left    ? PinnedItemResizeRegion::TopLeft
           : right ? PinnedItemResizeRegion::TopRight
                   : PinnedItemResizeRegion::Top;
  if (point.y() <= b.minY + t)
    return left    ? PinnedItemResizeRegion::BottomLeft
           : right ? PinnedItemResizeRegion::BottomRight
                   : PinnedItemResizeRegion::Bottom;
  if (left) return PinnedItemResizeRegion::Left;
  if (right) return PinnedItemResizeRegion::Right;
  return std::nullopt;
}

QRectF itemFrame(const QRectF& startFrame, const QPointF& startMouse, const QPointF& currentMouse,
                 const QSizeF& minimumSize, const QRectF& visibleFrame,
                 PinnedItemResizeRegion region) {
  const QPointF d = currentMouse - startMouse;
  const Edges s(startFrame);
  const Edges v(visibleFrame);
  const double mw = minimumSize.width();
  const double mh = minimumSize.height();
  const double w = startFrame.width();
  const double h = startFrame.height();
  QRectF frame;
  switch (region) {
  case PinnedItemResizeRegion::Left: {
    // The minimum is the outer limit. With edges at 100 and 300, a minimum width of 120 and a drag
    // of +150, the left edge would go to 250 but stops at 180.
    const double l = std::min(s.maxX - std::max(mw, 1.0), std::max(v.minX, s.minX + d.x()));
    frame = QRectF(l, s.minY, s.maxX - l, std::max(h, mh));
    break;
  }
  case PinnedItemResizeRegion::Right: {
    const double r = std::max(s.minX + std::max(mw, 1.0), std::min(v.maxX, s.maxX + d.x()));
    frame = QRectF(s.minX, s.minY, r - s.minX, std::max(h, mh));
    break;
  }
  case PinnedItemResizeRegion::Top: {
    const double t = std::max(s.minY + std::max(mh, 1.0), std::min(v.maxY, s.maxY + d.y()));
    frame = QRectF(s.minX, s.minY, std::max(w, mw), t - s.minY);
    break;
  }
  case PinnedItemResizeRegion::Bottom: {
    const double b = std::min(s.maxY - std::max(mh, 1.0), std::max(v.minY, s.minY + d.y()));
    frame = QRectF(s.minX, b, std::max(w, mw), s.maxY - b);
    break;
  }
  case PinnedItemResizeRegion::TopLeft:
    frame = cornerFrame(startFrame, d, minimumSize, visibleFrame, false, true);
    break;
  case PinnedItemResizeRegion::TopRight:
    frame = cornerFrame(startFrame, d, minimumSize, visibleFrame, true, true);
    break;
  case PinnedItemResizeRegion::BottomLeft:
    frame = cornerFrame(startFrame, d, minimumSize, visibleFrame, false, false);
    break;
  case PinnedItemResizeRegion::BottomRight:
    frame = cornerFrame(startFrame, d, minimumSize, visibleFrame, true, false);
    break;
  }
  return PinnedGeometry::integral(frame);
}

PinnedResizeMode lockedMode(PinnedResizeMode mode, const QPointF& offset,
                            std::optional<PinnedResizeMode>& locked) {
  if (mode != PinnedResizeMode::AspectRatioWithHorizontal) return mode;
  if (locked) return *locked;
  const double dx = offset.x();
  const double dy = offset.y();
  // Horizontal tolerates 18 of vertical drift up to a dx of 40, then 45 percent of dx: (10, 15) is
  // Horizontal, (100, 50) is AspectRatio.
  const PinnedResizeMode candidate = dx != 0 && std::abs(dy) <= std::max(0.45 * std::abs(dx), 18.0)
                                         ? PinnedResizeMode::Horizontal
                                         : PinnedResizeMode::AspectRatio;
  // Below this distance the candidate is returned but not stored, so the next move may still
  // choose the other mode.
  if (std::hypot(dx, dy) >= kLockDistance) locked = candidate;
  return candidate;
}

QRectF handleFrame(const QRectF& startFrame, const QPointF& offset, const QSizeF& minimumSize,
                   const QRectF& visibleFrame, PinnedResizeMode mode) {
  const Edges s(startFrame);
  const Edges v(visibleFrame);
  if (mode == PinnedResizeMode::Horizontal) {
    const double mw1 = std::max(minimumSize.width(), 1.0);
    // The left edge is the one dragged, so a negative offset widens: 300 wide with an offset of
    // -50 becomes 350.
    const double width = std::min(std::max(mw1, s.maxX - v.minX),
                                  std::max(mw1, std::max(startFrame.width(), 1.0) - offset.x()));
    const double height = std::max(startFrame.height(), minimumSize.height());
    return PinnedGeometry::integral(QRectF(s.maxX - width, s.maxY - height, width, height));
  }
  // The bottom-left corner dragged, the top-right one fixed.
  return PinnedGeometry::integral(
      cornerFrame(startFrame, offset, minimumSize, visibleFrame, false, false));
}

} // namespace olvu::PinnedResize
