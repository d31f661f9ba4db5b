/*
 * Draws a picture fitted into an inset area and turns wheel, pinch, drag and double click into
 * calls on the zoom state, which supplies the scale and offset for painting. Actions that can
 * switch between zoomed and not zoomed end in changed, which repaints, sets the cursor and tells
 * the host when the state flips; panning along the way only repaints. The zoom state needs the
 * fitted and available sizes, so they are set again with each new picture and each resize.
 */
#include "quickpaste/preview/zoomable_image_view.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace olvu {

ZoomableImageView::ZoomableImageView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_AcceptTouchEvents, false);
  setMinimumSize(1, 1);
}

void ZoomableImageView::setImage(const QImage& image, const QSize& originalSize) {
  image_ = image;
  // Without a valid original size the decoded picture's own size decides the fit.
  originalSize_ = originalSize.isValid() ? originalSize : image.size();
  zoom_.reset();
  updateGeometryOfZoom();
  changed();
}

QRectF ZoomableImageView::availableRect() const {
  // At least 1 each way, so a widget smaller than its insets still gives a usable size.
  return QRectF(kInset, kTopInset, std::max(width() - 2 * kInset, 1.0),
                std::max(height() - kTopInset - kBottomInset, 1.0));
}

void ZoomableImageView::updateGeometryOfZoom() {
  const QSizeF available = availableRect().size();
  // Fitted by the picture's own size in device-independent pixels, not the decoded copy's.
  const QSizeF picture = QSizeF(originalSize_) / devicePixelRatioF();
  // At a pixel ratio of 2 a picture 2000 pixels wide counts as 1000 wide here.
  zoom_.setGeometry(ImagePreviewZoom::fittedSize(picture, available), available);
}

void ZoomableImageView::apply(ImagePreviewZoom::Command command) {
  zoom_.apply(command);
  changed();
}

void ZoomableImageView::resetViewport() {
  zoom_.reset();
  changed();
}

void ZoomableImageView::changed() {
  update();
  const bool zoomed = zoom_.isZoomed();
  setCursor(zoomed ? Qt::OpenHandCursor : Qt::ArrowCursor);
  if (zoomed != wasZoomed_) {
    // Stored before the callback runs, so a host that calls back into this view does not get the
    // same change reported twice.
    wasZoomed_ = zoomed;
    if (onZoomStateChange) onZoomStateChange(zoomed);
  }
}

void ZoomableImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateGeometryOfZoom();
}

bool ZoomableImageView::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
      pinchProduct_ = 1;
      return true;
    case Qt::ZoomNativeGesture:
      // Each event carries only the change since the last one, while the zoom state takes the
      // total since the pinch began: two events of 0.1 give 1.1 and then 1.21.
      pinchProduct_ *= 1 + gesture->value();
      zoom_.pinch(pinchProduct_);
      changed();
      return true;
    case Qt::EndNativeGesture:
      zoom_.endPinch(pinchProduct_);
      pinchProduct_ = 1;
      changed();
      return true;
    default:
      break;
    }
  }
  return QWidget::event(event);
}

void ZoomableImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = availableRect();
  QPainterPath clip;
  clip.addRoundedRect(area, 2, 2);
  painter.setClipPath(clip);
  const QSizeF fitted = zoom_.fitted();
  const double s = zoom_.scale();
  // Laid out at the fitted size at the top, centred across; zoom scales about its centre.
  const QPointF centre(area.center().x(), area.top() + fitted.height() / 2);
  const QPointF offset = zoom_.offset();
  // Moving before scaling keeps the offset in widget units; the other way round it would grow with
  // the zoom. At scale 1 with no offset the picture's top edge meets the top of the area.
  painter.translate(centre + offset);
  painter.scale(s, s);
  painter.drawImage(
      QRectF(-fitted.width() / 2, -fitted.height() / 2, fitted.width(), fitted.height()), image_);
}

void ZoomableImageView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // Only the sign counts, so one event is one zoom step however far the wheel turned. The event
    // is accepted even at 0, which keeps Ctrl+wheel from scrolling a parent.
    const int steps = event->angleDelta().y();
    if (steps != 0)
      apply(steps > 0 ? ImagePreviewZoom::Command::ZoomIn : ImagePreviewZoom::Command::ZoomOut);
    event->accept();
    return;
  }
  // Exact pixel deltas are preferred; otherwise a wheel notch of 120 pans by 30.
  QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 4
                                               : QPointF(event->pixelDelta());
  // Natural scrolling reports inverted deltas; the picture follows the fingers either way.
  if (event->inverted()) delta = -delta;
  if (zoom_.scrollPan(delta)) {
    update();
    event->accept();
    return;
  }
  // The zoom state did not take the pan, so the event is left for a parent to scroll.
  event->ignore();
}

void ZoomableImageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && zoom_.isZoomed()) {
    // A set start point is what marks a drag; move and release do nothing of their own without it.
    dragStart_ = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  // Not zoomed: the press goes on, so the host may move its window.
  event->ignore();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragStart_) return event->ignore();
  // Passes the whole distance from the press, not the step since the last move, so skipped move
  // events lose nothing.
  zoom_.drag(event->position() - *dragStart_);
  update();
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragStart_) return event->ignore();
  zoom_.endDrag(event->position() - *dragStart_);
  dragStart_.reset();
  changed();
}

void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The release that follows a double click finds no start point and so cannot end a drag on the
  // view just reset.
  dragStart_.reset();
  resetViewport();
}

} // namespace olvu
