/*
 * Computes the scale and offset at which a fitted picture is drawn. A gesture in progress lives in
 * pinchScale_ and dragTranslation_, and ending it folds it into the committed values. scale and
 * offset combine both parts and clamp on each read, so a geometry change needs no correction of
 * the stored offset.
 */
#include "quickpaste/preview/image_preview_zoom.h"

#include <algorithm>

namespace olvu {

namespace {

double clampScale(double s) {
  return std::min(ImagePreviewZoom::kMaximumScale, std::max(ImagePreviewZoom::kMinimumScale, s));
}

double clampAxis(double value, double limit) {
  return std::min(limit, std::max(-limit, value));
}

} // namespace

QSizeF ImagePreviewZoom::fittedSize(const QSizeF& picture, const QSizeF& available) {
  const double w = picture.width();
  const double h = picture.height();
  // Written as negated tests so that NaN is caught along with zero and negative sizes.
  if (!(w > 0) || !(h > 0)) return {1, 1};
  const double aw = std::max(available.width(), 1.0);
  const double ah = std::max(available.height(), 1.0);
  // A 2000 × 1000 picture in 800 × 600 gives min(0.6, 0.4, 1) = 0.4, so 800 × 400.
  const double f = std::min({ah / h, aw / w, 1.0});
  return {w * f, h * f};
}

void ImagePreviewZoom::setGeometry(const QSizeF& fitted, const QSizeF& available) {
  fitted_ = fitted;
  available_ = QSizeF(std::max(available.width(), 1.0), std::max(available.height(), 1.0));
}

void ImagePreviewZoom::reset() {
  committedScale_ = 1;
  pinchScale_ = 1;
  committedOffset_ = {};
  dragTranslation_ = {};
}

double ImagePreviewZoom::scale() const {
  return clampScale(committedScale_ * pinchScale_);
}

// Half the overhang on each axis: 800 × 400 at scale 2 in 800 × 600 may move 400 sideways and 100
// vertically. Without overhang the limit is 0, which keeps that axis centred.
QPointF ImagePreviewZoom::limits(double s) const {
  return {std::max((fitted_.width() * s - available_.width()) / 2, 0.0),
          std::max((fitted_.height() * s - available_.height()) / 2, 0.0)};
}

QPointF ImagePreviewZoom::clamped(const QPointF& offset, double s) const {
  const QPointF l = limits(s);
  return {clampAxis(offset.x(), l.x()), clampAxis(offset.y(), l.y())};
}

QPointF ImagePreviewZoom::offset() const {
  return clamped(committedOffset_ + dragTranslation_, scale());
}

void ImagePreviewZoom::pinch(double magnification) {
  pinchScale_ = magnification;
}

void ImagePreviewZoom::endPinch(double magnification) {
  const double n = clampScale(committedScale_ * magnification);
  committedScale_ = n;
  pinchScale_ = 1;
  if (n <= kZoomedThreshold) {
    reset();
    return;
  }
  committedOffset_ = clamped(committedOffset_ + dragTranslation_, n);
  dragTranslation_ = {};
}

void ImagePreviewZoom::drag(const QPointF& translation) {
  // The translation counts from the start of the drag, so it replaces the previous value instead
  // of adding to it.
  dragTranslation_ = isZoomed() ? translation : QPointF();
}

void ImagePreviewZoom::endDrag(const QPointF& translation) {
  if (isZoomed()) {
    committedOffset_ = clamped(committedOffset_ + translation, scale());
  } else {
    committedOffset_ = {};
  }
  dragTranslation_ = {};
}

bool ImagePreviewZoom::scrollPan(const QPointF& delta) {
  if (!isZoomed()) return false;
  committedOffset_ = clamped(committedOffset_ + delta, scale());
  dragTranslation_ = {};
  return true;
}

void ImagePreviewZoom::apply(Command command) {
  const double c = scale();
  // Zooming in from 4.5 asks for 5.625 and gets 5.
  const double t = clampScale(command == Command::ZoomIn ? c * kZoomStep : c / kZoomStep);
  if (t <= kMinimumScale + 0.001) {
    reset();
    return;
  }
  committedScale_ = t;
  pinchScale_ = 1;
  committedOffset_ = clamped(committedOffset_ + dragTranslation_, t);
  dragTranslation_ = {};
}

} // namespace olvu
