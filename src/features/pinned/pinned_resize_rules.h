#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace olvu {

// How the image handle resizes: both sides together, the width only, or either one chosen
// by the drag's first movement.
enum class PinnedResizeMode { AspectRatio, AspectRatioWithHorizontal, Horizontal };

// The band along an item window's edges and corners a drag resizes from.
enum class PinnedItemResizeRegion {
  TopLeft,
  Top,
  TopRight,
  Left,
  Right,
  Bottom,
  BottomLeft,
  BottomRight
};

// Resizing pinned windows as pure rules in Olvu's space (y up): every frame is computed from
// the frame and pointer at the press, never from the previous one.
namespace PinnedResize {

// The region of `bounds` (y up) under `point`; none in the interior or outside. The top band
// wins over the bottom one and the left side over the right.
std::optional<PinnedItemResizeRegion> hitTest(const QPointF& point, const QRectF& bounds,
                                              double edgeThickness);
// An item window's frame for a drag of `region` from `startMouse` to `currentMouse`: edges
// stop at the visible frame, corners keep the aspect ratio; the minimum size always wins.
QRectF itemFrame(const QRectF& startFrame, const QPointF& startMouse, const QPointF& currentMouse,
                 const QSizeF& minimumSize, const QRectF& visibleFrame,
                 PinnedItemResizeRegion region);

// The image handle's behaviour for an offset; `locked` holds what this drag chose and is set
// once the pointer is 6 pt or more from the start.
PinnedResizeMode lockedMode(PinnedResizeMode mode, const QPointF& offset,
                            std::optional<PinnedResizeMode>& locked);
// The image window's frame for the handle dragged by `offset` in `mode` (AspectRatio or
// Horizontal); the top-right corner stays.
QRectF handleFrame(const QRectF& startFrame, const QPointF& offset, const QSizeF& minimumSize,
                   const QRectF& visibleFrame, PinnedResizeMode mode);

} // namespace PinnedResize
} // namespace olvu
