#include "platform/screens.h"

namespace olvu::ScreenSpace {

// Both spaces share x (shifted by the primary's left edge); y is mirrored about the primary
// display's bottom edge. The mapping is its own inverse.
QPointF toQt(const QPointF& point, const QRectF& primary) {
  return {point.x() + primary.x(), primary.y() + primary.height() - point.y()};
}

QPointF fromQt(const QPointF& point, const QRectF& primary) {
  return {point.x() - primary.x(), primary.y() + primary.height() - point.y()};
}

QRectF toQt(const QRectF& rect, const QRectF& primary) {
  // The rectangle's top edge in Qt is its bottom-left origin plus its height in y-up space.
  const QPointF topLeft = toQt(QPointF(rect.x(), rect.y() + rect.height()), primary);
  return {topLeft, rect.size()};
}

QRectF fromQt(const QRectF& rect, const QRectF& primary) {
  const QPointF bottomLeft = fromQt(QPointF(rect.x(), rect.y() + rect.height()), primary);
  return {bottomLeft, rect.size()};
}

} // namespace olvu::ScreenSpace
