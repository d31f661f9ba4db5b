#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace olvu {

// The geometry of translated screenshot text. Every rectangle is in its container's space
// (origin top left, y down); a container is given by its size only.
namespace ScreenshotTranslationRegionLayout {

// A normalised box with its origin at the bottom left (0 ... 1, clamped) in image pixels.
QRectF imageRect(const QRectF& normalizedBottomLeftBox, const QSizeF& imageSize);
// The rectangle a block's translation is drawn in: padded from the text's line size, kept
// whole inside the container and made integral.
QRectF displayRect(const QRectF& sourceRect, const QSizeF& container);
// One rectangle per input, in input order: each kept inside the container and, taken in
// reading order, moved vertically off the blocks placed before it that it would cover.
QList<QRectF> nonOverlappingRects(const QList<QRectF>& rects, const QSizeF& container,
                                  double spacing);
// The free y nearest `preferredY` for a block of `height` beside `blocking`, else the
// preferred y clamped.
double nearestNonOverlappingY(double preferredY, double height, const QList<QRectF>& blocking,
                              double containerHeight, double spacing);

} // namespace ScreenshotTranslationRegionLayout
} // namespace olvu
