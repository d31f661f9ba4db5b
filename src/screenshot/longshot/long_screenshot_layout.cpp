/*
 * Computes where the long screenshot's windows go, as plain geometry without touching a window.
 * The progress card must stay out of the captured region, so progressCardPlacement() tries places
 * in falling order of preference and covers the region only when the rest fail.
 */
#include "screenshot/longshot/long_screenshot_layout.h"

#include <algorithm>

namespace olvu::LongScreenshotLayout {

namespace {

// The Part's own place on a display, kept inside its visible frame.
QRectF defaultPlace(const QRectF& visible, const QSizeF& size) {
  const double x = visible.center().x() - size.width() / 2;
  // The card's lower edge sits a fifth of the height above the bottom: with a frame from 0 to 800
  // and a card 100 high, y is 800 - 160 - 100 = 540. On a very short frame the top edge wins.
  const double y = visible.bottom() - 0.2 * visible.height() - size.height();
  return QRectF(QPointF(x, std::max(y, visible.top())), size);
}

// The card beside the region on the side with the most room where it fits, centred on the
// region along that side and kept inside the visible frame.
std::optional<QRectF> besideRegion(const QRectF& region, const QRectF& visible,
                                   const QSizeF& size) {
  // The frame's glow belongs to the region.
  const QRectF guard =
      region.adjusted(-regionFrameMargin, -regionFrameMargin, regionFrameMargin, regionFrameMargin);
  struct Side {
    double room;
    QRectF frame;
  };
  const auto clampX = [&](double x) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A card wider than the frame is thus aligned left.
    return std::clamp(x, visible.left(), std::max(visible.left(), visible.right() - size.width()));
  };
  const auto clampY = [&](double y) {
    return std::clamp(y, visible.top(), std::max(visible.top(), visible.bottom() - size.height()));
  };
  const double cx = clampX(guard.center().x() - size.width() / 2);
  const double cy = clampY(guard.center().y() - size.height() / 2);
  const QList<Side> sides = {
      {guard.left() - visible.left(), QRectF(QPointF(guard.left() - size.width(), cy), size)},
      {visible.right() - guard.right(), QRectF(QPointF(guard.right(), cy), size)},
      {guard.top() - visible.top(), QRectF(QPointF(cx, guard.top() - size.height()), size)},
      {visible.bottom() - guard.bottom(), QRectF(QPointF(cx, guard.bottom()), size)},
  };
  std::optional<Side> best;
  for (const Side& side : sides) {
    // Edges that merely touch do not count as intersecting, so a card flush against the guard
    // passes.
    if (!visible.contains(side.frame) || side.frame.intersects(guard)) continue;
    // On equal room the earlier side stays, in the order left, right, top, bottom.
    if (!best || side.room > best->room) best = side;
  }
  return best ? std::optional<QRectF>(best->frame) : std::nullopt;
}

} // namespace

// Moves a selection relative to its display into desktop coordinates, with each dimension at least
// 1.
QRectF regionRect(const QRectF& selection, const QRectF& displayFrame) {
  return QRectF(displayFrame.left() + selection.left(), displayFrame.top() + selection.top(),
                std::max(selection.width(), 1.0), std::max(selection.height(), 1.0));
}

// Without a visible frame, an 800 by 2400 image gets width min(600, 800) = 600; its content height
// of 1800 + 45 is then capped at 0.85 * 800 = 680.
QSizeF resultWindowSize(const QSizeF& imageSize, const std::optional<QRectF>& visible) {
  const QRectF v = visible.value_or(QRectF(0, 0, 1200, 800));
  double aspect = imageSize.height() > 0 ? imageSize.width() / imageSize.height() : 1.0;
  // A zero width would otherwise lead to a division by zero below.
  if (aspect <= 0) aspect = 1;
  const double width =
      std::max(380.0, std::min(v.width() * 0.5, std::max(imageSize.width(), 380.0)));
  const double contentHeight = std::max(width / aspect + 45, 360.0);
  // The cap is applied last, so a short display can push the height below 360.
  return QSizeF(width, std::min(v.height() * 0.85, contentHeight));
}

// The first frame must be that of the region's display. The returned flag is true when the compact
// card was chosen.
CardPlacement progressCardPlacement(const QRectF& region, const QList<QRectF>& visibleFrames) {
  if (visibleFrames.isEmpty()) return {QRectF(QPointF(0, 0), progressCardSize), false};
  const QRectF guard =
      region.adjusted(-regionFrameMargin, -regionFrameMargin, regionFrameMargin, regionFrameMargin);
  const QRectF& home = visibleFrames.front();
  const QRectF place = defaultPlace(home, progressCardSize);
  if (!place.intersects(guard)) return {place, false};
  if (const auto beside = besideRegion(region, home, progressCardSize)) return {*beside, false};
  // Starts at 1 because the home display has been tried; a full card elsewhere is preferred to a
  // compact one at home.
  for (qsizetype i = 1; i < visibleFrames.size(); ++i) {
    const QRectF other = defaultPlace(visibleFrames[i], progressCardSize);
    if (!other.intersects(guard)) return {other, false};
  }
  if (const auto beside = besideRegion(region, home, compactProgressCardSize))
    return {*beside, true};
  // Nowhere clear: the compact card at the bottom of the display, over whatever is there.
  return {QRectF(QPointF(home.center().x() - compactProgressCardSize.width() / 2,
                         home.bottom() - compactProgressCardSize.height()),
                 compactProgressCardSize),
          true};
}

} // namespace olvu::LongScreenshotLayout
