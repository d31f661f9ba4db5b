#pragma once

#include <QPointF>
#include <QSizeF>

namespace olvu {

// The viewport of the zoomable picture: pure arithmetic, no widget. The picture is laid out
// once at its fitted size; zoom and pan only scale and offset that frame.
class ImagePreviewZoom {
public:
  enum class Command { ZoomIn, ZoomOut };

  static constexpr double kMinimumScale = 1;
  static constexpr double kMaximumScale = 5;
  static constexpr double kZoomStep = 1.25;
  static constexpr double kZoomedThreshold = 1.001;

  // The picture fitted into `available`, never enlarged past its own size; 1 × 1 when the
  // picture has no positive size.
  static QSizeF fittedSize(const QSizeF& picture, const QSizeF& available);

  void setGeometry(const QSizeF& fitted, const QSizeF& available);
  void reset();

  // A pinch in progress multiplies the committed scale; `endPinch` commits it.
  void pinch(double magnification);
  void endPinch(double magnification);
  // A drag moves the picture only while zoomed.
  void drag(const QPointF& translation);
  void endDrag(const QPointF& translation);
  // A wheel or trackpad scroll while zoomed; false when not zoomed (the event goes on).
  bool scrollPan(const QPointF& delta);
  void apply(Command command);

  double scale() const;
  bool isZoomed() const { return scale() > kZoomedThreshold; }
  // The offset to draw at, clamped to the pan limits of the current scale.
  QPointF offset() const;
  QSizeF fitted() const { return fitted_; }

private:
  QPointF limits(double scale) const;
  QPointF clamped(const QPointF& offset, double scale) const;

  QSizeF fitted_{1, 1};
  QSizeF available_{1, 1};
  double committedScale_ = 1;
  double pinchScale_ = 1;
  QPointF committedOffset_;
  QPointF dragTranslation_;
};

} // namespace olvu
