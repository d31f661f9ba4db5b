/*
 * Shows one content widget in a floating window and moves that window's frame, at once or over
 * time. animateFrame records the start, the target and the clock time, and the repeating timer
 * then drives step() until the duration has passed. Every frame goes through setFrame, which
 * converts to Qt's coordinates; the resulting move and resize events emit frameChanged.
 */
#include "features/pinned/pinned_window.h"

#include "features/pinned/pinned_image_layout.h"
#include "platform/panel_window_system.h"
#include "platform/screens.h"
#include "ui/easing.h"
#include "ui/floating_panel.h"

#include <QVBoxLayout>
#include <QWindow>

namespace olvu {

namespace {

constexpr std::chrono::milliseconds kFrameInterval{16}; // 1/60 s

QRectF interpolated(const QRectF& from, const QRectF& to, double t) {
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                mix(from.height(), to.height()));
}

} // namespace

PinnedWindow::PinnedWindow(Screens& screens, PanelWindowSystem& windows, Clock& clock,
                           const QString& title)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      screens_(screens), windows_(windows), clock_(clock),
      timer_(clock.createTimer(Timer::Mode::Repeating, [this] { step(); })) {
  setWindowTitle(title);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

PinnedWindow::~PinnedWindow() = default;

// Deletion is deferred, so the old content may still be handling an event when it is replaced;
// null leaves the window empty.
void PinnedWindow::setContent(QWidget* content) {
  if (content_) content_->deleteLater();
  content_ = content;
  if (content) layout()->addWidget(content);
}

QRectF PinnedWindow::frame() const {
  return ScreenSpace::fromQt(QRectF(geometry()), screens_.primaryQtGeometry());
}

void PinnedWindow::setFrame(const QRectF& frame) {
  // Rounds outwards, so a converted rect from 10.4 to 30.4 covers 10 to 31.
  setGeometry(ScreenSpace::toQt(frame, screens_.primaryQtGeometry()).toAlignedRect());
}

void PinnedWindow::animateFrame(const QRectF& target, std::chrono::milliseconds duration,
                                std::function<void()> done) {
  timer_->stop();
  // The callback of an animation being replaced is dropped and does not run.
  done_ = nullptr;
  if (PinnedGeometry::integral(frame()) == PinnedGeometry::integral(target) ||
      duration.count() <= 0) {
    setFrame(target);
    refresh();
    if (done) done();
    return;
  }
  // Taken from the window as it stands, so a replacement carries on from the point reached without
  // a jump.
  from_ = frame();
  to_ = target;
  start_ = clock_.monotonic();
  duration_ = duration;
  done_ = std::move(done);
  timer_->start(kFrameInterval);
}

bool PinnedWindow::isAnimating() const {
  return timer_->isActive();
}

void PinnedWindow::step() {
  // Progress follows the clock, not the number of ticks, so late ticks skip positions instead of
  // lengthening the animation.
  const std::chrono::milliseconds elapsed = clock_.monotonic() - start_;
  if (elapsed >= duration_) {
    timer_->stop();
    setFrame(to_);
    refresh();
    // done_ is emptied before the call, as the callback may start another animation that sets it
    // anew.
    if (auto done = std::exchange(done_, nullptr)) done();
    return;
  }
  setFrame(interpolated(from_, to_, Easing::easeOut(duration_.count() / 1000.0).progress(elapsed)));
}

void PinnedWindow::present() {
  if (!isVisible()) {
    // Creates the native window, without which windowHandle() would be null before the first
    // show().
    create();
    windows_.prepareFloatingPanel(windowHandle(), true);
    show();
  }
  raise();
}

void PinnedWindow::refresh() {
  if (isVisible()) raise();
  update();
}

void PinnedWindow::setPaintedShape(const QPainterPath& shape) {
  FloatingPanel::applyShapeMask(*this, windows_, shape);
}

void PinnedWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Q_EMIT frameChanged();
}

void PinnedWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Q_EMIT frameChanged();
}

} // namespace olvu
