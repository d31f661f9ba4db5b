#pragma once

#include "foundation/clock.h"

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class PanelWindowSystem;
class Screens;

// A pinned window: frameless, above other windows on every desktop, shown without taking the
// focus from the application in front. Its frame is set and animated in Olvu's space, at
// 60 Hz on the injected clock. GUI thread.
class PinnedWindow final : public QWidget {
  Q_OBJECT
public:
  PinnedWindow(Screens& screens, PanelWindowSystem& windows, Clock& clock, const QString& title);
  ~PinnedWindow() override;

  // The content fills the window (owned by it).
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  QRectF frame() const;
  void setFrame(const QRectF& frame);
  // Moves the frame to `target` along an ease-out curve over `duration`, then runs `done`;
  // an equal (integral) frame runs `done` at once. A newer animation replaces a running one.
  void animateFrame(const QRectF& target, std::chrono::milliseconds duration,
                    std::function<void()> done = {});
  bool isAnimating() const;
  // Maps the window (prepared as kept above first: window managers drop the state on unmap)
  // without activating it, and raises it.
  void present();
  // Raises the window and repaints it (after each animation).
  void refresh();
  // What the content paints (window coordinates): without a compositor the window is cut to
  // it, as translucent parts would show black.
  void setPaintedShape(const QPainterPath& shape);

  // The frame saved when the image collapses into its ball.
  std::optional<QRectF> expandedFrameBeforeCollapse;

Q_SIGNALS:
  void frameChanged();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  void step();

  Screens& screens_;
  PanelWindowSystem& windows_;
  Clock& clock_;
  QWidget* content_ = nullptr;
  std::unique_ptr<Timer> timer_;
  QRectF from_;
  QRectF to_;
  std::chrono::milliseconds start_{0};
  std::chrono::milliseconds duration_{0};
  std::function<void()> done_;
};

} // namespace olvu
