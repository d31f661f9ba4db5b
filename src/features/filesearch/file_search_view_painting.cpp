/*
 * Provides the translucent colours and rounded shapes the file-search views are drawn with. A
 * capsule is a rounded shape whose radius is half the shorter side, so both share one drawing
 * path.
 */
#include "features/filesearch/file_search_view_painting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace olvu {

QColor withOpacity(QColor color, double opacity) {
  // Scales the alpha already there: a colour at 0.5 with opacity 0.4 ends at 0.2.
  color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
  return color;
}

void paintRoundedShape(QPainter& painter, const QRectF& rect, double radius, const QBrush& fill,
                       const QColor& border, double borderWidth) {
  // Saved and restored so the caller's pen, brush and hints survive.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  painter.fillPath(shape, fill);
  if (border.alpha() > 0 && borderWidth > 0) {
    // Half the pen lies outside a path: the border's path is inset by that half.
    const double half = borderWidth / 2;
    // A width of 1.2 insets by 0.6 and turns radius 18 into 17.4, keeping the corners concentric.
    QPainterPath inner;
    inner.addRoundedRect(rect.adjusted(half, half, -half, -half), std::max(radius - half, 0.0),
                         std::max(radius - half, 0.0));
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner);
  }
  painter.restore();
}

void paintCapsule(QPainter& painter, const QRectF& rect, const QBrush& fill, const QColor& border,
                  double borderWidth) {
  paintRoundedShape(painter, rect, std::min(rect.width(), rect.height()) / 2, fill, border,
                    borderWidth);
}

} // namespace olvu
