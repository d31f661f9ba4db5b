#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>

class QPainter;

namespace olvu {

// `color` at `opacity` (0...1) of its own alpha.
QColor withOpacity(QColor color, double opacity);

// The file-search views' shapes: a rounded rectangle filled with `fill` and, inside it, a
// border of `borderWidth` (the stroke never reaches past the shape, so neighbours stay
// untouched). A transparent border draws nothing.
void paintRoundedShape(QPainter& painter, const QRectF& rect, double radius, const QBrush& fill,
                       const QColor& border, double borderWidth);
// The same with fully rounded ends (a capsule).
void paintCapsule(QPainter& painter, const QRectF& rect, const QBrush& fill, const QColor& border,
                  double borderWidth);

} // namespace olvu
