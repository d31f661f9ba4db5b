#pragma once

#include "screenshot/longshot/long_screenshot_progress.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QPushButton;
class QTimer;

namespace olvu {

// The card beside a running long screenshot: spinner, title, the strip's size in pixels, the
// live preview, the hint and Cancel / Done. It never takes the keyboard focus (Return comes
// from the presenter's grab). Compact: header and buttons only.
class LongScreenshotProgressCard final : public QWidget {
  Q_OBJECT
public:
  LongScreenshotProgressCard(bool dark, bool compact, QWidget* parent = nullptr);

  std::function<void()> onFinish;
  std::function<void()> onCancel;

  void apply(const LongScreenshotProgressSnapshot& snapshot);
  // The painted card inside the window (the rest is transparent margin).
  QRectF cardRect() const;
  QString sizeText() const;
  QString hintText() const;
  bool hasPreview() const { return !preview_.isNull(); }
  QPushButton& finishButton() { return *finish_; }
  QPushButton& cancelButton() { return *cancel_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void layoutButtons();

  bool dark_;
  bool compact_;
  QImage preview_;
  int width_ = 0;
  int height_ = 0;
  LongScreenshotCaptureStatus status_ = LongScreenshotCaptureStatus::scrolling;
  int spinnerStep_ = 0;
  QTimer* spinner_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* finish_ = nullptr;
};

// The ring around the captured region: outside it, never over it, and transparent for input,
// so the content under it scrolls and no grab of the region sees the ring.
class LongScreenshotRegionFrame final : public QWidget {
  Q_OBJECT
public:
  explicit LongScreenshotRegionFrame(const QRectF& region, QWidget* parent = nullptr);
  // The ring's shape in the window's coordinates.
  QPainterPath ringShape() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRectF region_; // global
};

} // namespace olvu
