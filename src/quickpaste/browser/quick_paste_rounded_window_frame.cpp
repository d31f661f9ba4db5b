/*
 * Paints a filled rounded rectangle with a faint border and keeps one owned child widget laid out
 * on it. Every resize lays the child out again and rebuilds the window mask, because a mask is a
 * fixed region that does not follow the window's size.
 */
#include "quickpaste/browser/quick_paste_rounded_window_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace olvu {

QuickPasteRoundedWindowFrame::QuickPasteRoundedWindowFrame(double radius, QWidget* parent)
    : QWidget(parent), radius_(radius) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void QuickPasteRoundedWindowFrame::setContent(QWidget* content) {
  // Setting the same widget again must stop here, or the delete below would destroy it.
  if (content_ == content) return;
  delete content_;
  content_ = content;
  if (!content_) return;
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
}

void QuickPasteRoundedWindowFrame::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void QuickPasteRoundedWindowFrame::setMasksWindow(bool masks) {
  masksWindow_ = masks;
  applyMask();
}

void QuickPasteRoundedWindowFrame::applyMask() {
  QWidget* window = this->window();
  // An empty rectangle gives no usable shape, so the mask stays off until a resize brings one.
  if (!masksWindow_ || rect().isEmpty()) {
    if (window) window->clearMask();
    return;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius_, radius_);
  if (window) window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void QuickPasteRoundedWindowFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The 1-pixel pen is centred on the path, so half a pixel of inset keeps the whole stroke inside
  // the widget.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  painter.fillPath(path, fill_);
  painter.setPen(QPen(QColor(0, 0, 0, 28), 1));
  painter.drawPath(path);
}

void QuickPasteRoundedWindowFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_) {
    // The corners' straight part starts this far in.
    const int inset = int(radius_ * 0.3);
    // A radius of 20 gives an inset of 6.
    content_->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
  }
  applyMask();
}

} // namespace olvu
