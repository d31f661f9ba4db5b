#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace olvu {

class Clock;
class SymbolButton;
class WorkerPool;

// The finished long screenshot in a floating glass window: the image filling the width in a
// vertical scroll view under a header with download, pin, cancel and done. Esc cancels,
// Return finishes. The shown copy is scaled on the worker pool.
class LongScreenshotResultWindow final : public QWidget {
  Q_OBJECT
public:
  struct Actions {
    std::function<void()> download;
    std::function<void()> pin;
    std::function<void()> cancel;
    std::function<void()> confirm;
  };
  LongScreenshotResultWindow(const QImage& image, bool dark, bool composited, Actions actions,
                             Clock& clock, WorkerPool& pool, QWidget* parent = nullptr);

  void setFailure(const std::optional<QString>& failure);
  QString failureText() const;
  // The header's buttons, left to right.
  QList<SymbolButton*> buttons() const { return buttons_; }
  bool hasScaledImage() const { return scaled_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void run(const std::function<void()>& action);
  void layoutContent();
  void scaleImage();

  QImage image_;
  bool dark_;
  bool composited_;
  Actions actions_;
  WorkerPool& pool_;
  QList<SymbolButton*> buttons_;
  QLabel* title_ = nullptr;
  QLabel* failure_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* picture_ = nullptr;
  bool scaled_ = false;
  int scaledWidth_ = 0;
};

} // namespace olvu
