#pragma once

#include "quickpaste/preview/image_preview_zoom.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace olvu {

// The picture of the image kind: fitted at the top, zoomed by pinch, Ctrl+wheel or the
// toolbar, panned by dragging or scrolling while zoomed; a double click resets. It only
// draws a picture decoded elsewhere.
class ZoomableImageView : public QWidget {
  Q_OBJECT
public:
  static constexpr double kInset = 2.5;
  static constexpr double kTopInset = 4;
  static constexpr double kBottomInset = 5;

  explicit ZoomableImageView(QWidget* parent = nullptr);

  void setImage(const QImage& image, const QSize& originalSize);
  const QImage& image() const { return image_; }
  void apply(ImagePreviewZoom::Command command);
  void resetViewport();
  const ImagePreviewZoom& zoom() const { return zoom_; }

  // Told whenever the picture becomes zoomed or not; the host stops moving its window by a
  // drag while it is.
  std::function<void(bool zoomed)> onZoomStateChange;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QRectF availableRect() const;
  void updateGeometryOfZoom();
  void changed();

  QImage image_;
  QSize originalSize_;
  ImagePreviewZoom zoom_;
  bool wasZoomed_ = false;
  double pinchProduct_ = 1;
  std::optional<QPointF> dragStart_;
};

} // namespace olvu
