#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace olvu {

struct DisplayInfo;

// Where the long screenshot's windows go. Every rectangle is in Qt's global space (top-left
// origin, points).
namespace LongScreenshotLayout {

inline constexpr QSizeF progressCardSize{624, 768};
// The card with only its header and buttons, when no place leaves the region clear.
inline constexpr QSizeF compactProgressCardSize{624, 190};
// The region frame's window: the selection grown by this on every side.
inline constexpr double regionFrameMargin = 8;
// The frame's ring lies this far outside the selection, so no grab of the region sees it.
inline constexpr double regionRingOffset = 3;

// The selection (display points, top-left origin) in the global space, at least 1 x 1.
QRectF regionRect(const QRectF& selection, const QRectF& displayFrame);

// The result window's size for an image of `imageSize` points on a screen whose visible frame
// is `visible` (none: 1200 x 800).
QSizeF resultWindowSize(const QSizeF& imageSize, const std::optional<QRectF>& visible);

struct CardPlacement {
  QRectF frame;
  bool compact = false;
  bool operator==(const CardPlacement&) const = default;
};
// The card's place: centred, its bottom a fifth of the visible height above the bottom of the
// region's display, when that leaves the region clear; else beside the region where most room
// is; else on another display; else shrunk to its header and buttons where most room is.
// `visibleFrames`: the displays' visible frames, the region's display first.
CardPlacement progressCardPlacement(const QRectF& region, const QList<QRectF>& visibleFrames);

} // namespace LongScreenshotLayout
} // namespace olvu
