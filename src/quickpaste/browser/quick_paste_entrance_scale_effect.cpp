/*
 * Paints a widget by way of a pixmap scaled about its centre, or directly while the scale is 1.
 */
#include "quickpaste/browser/quick_paste_entrance_scale_effect.h"

#include <QPainter>

namespace olvu {

QuickPasteEntranceScaleEffect::QuickPasteEntranceScaleEffect(QObject* parent)
    : QGraphicsEffect(parent) {}

void QuickPasteEntranceScaleEffect::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  update();
}

void QuickPasteEntranceScaleEffect::draw(QPainter* painter) {
  if (scale_ == 1) {
    drawSource(painter);
    return;
  }
  QPoint offset;
  const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
  const QRectF bounds = boundingRect();
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  // Applied to a point from last to first: centre to origin, scale, back. With the centre at x =
  // 100 and scale 0.9, x = 0 lands at 10.
  painter->translate(bounds.center());
  painter->scale(scale_, scale_);
  painter->translate(-bounds.center());
  painter->drawPixmap(offset, pixmap);
  painter->restore();
}

} // namespace olvu
