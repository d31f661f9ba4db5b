/*
 * Draws two round paws into a transparent window and fades out the one under the pointer. A
 * pointer read goes from trackPointer through handAt to setHiddenHand, which notes the start time
 * and starts a timer; each tick repaints and refreshes the window's shape until the fade is over.
 * Painting and shape both go through render, which asks the model callback for size and colour
 * afresh, so neither keeps a copy that could go stale.
 */
#include "features/pet/desktop_pet_perch_overlay_window.h"

#include "features/pet/desktop_pet_offset_animation.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "model/hex_color.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {
constexpr std::chrono::milliseconds kFade{80};
} // namespace

DesktopPetPerchOverlayWindow::DesktopPetPerchOverlayWindow(
    Clock& clock, std::function<DesktopPetPawsModel()> model)
    : QWidget(nullptr, kDesktopPetWindowFlags), clock_(clock), model_(std::move(model)) {
  setUpDesktopPetWindow(*this, QStringLiteral("Olvu Pet Paws"));
  fadeTimer_ = clock_.createTimer(Timer::Mode::Repeating, [this] {
    update();
    refreshShape();
    if (clock_.monotonic() - fadeStart_ >= kFade) fadeTimer_->stop();
  });
}

DesktopPetPerchOverlayWindow::~DesktopPetPerchOverlayWindow() = default;

// The circles scale with the sprite. With the model's defaults, pixelSize 4 and frameWidth 18, w
// is 72 + 48 = 120 and each circle is 16.8 across; the centres lie at x = 12 + 7.2 = 19.2 and 12 +
// 91.2 = 103.2.
std::pair<QRectF, QRectF> DesktopPetPerchOverlayWindow::pawRects() const {
  const DesktopPetPawsModel m = model_();
  const double w = m.pixelSize * m.frameWidth + 12 * m.pixelSize;
  const double d = 0.14 * w;
  const double left = kHorizontalPadding / 2 + 0.06 * w;
  const double right = kHorizontalPadding / 2 + 0.76 * w;
  return {QRectF(left - d / 2, 0, d, d), QRectF(right - d / 2, 0, d, d)};
}

QRegion DesktopPetPerchOverlayWindow::pawRegion() const {
  const auto [left, right] = pawRects();
  const QRect window(QPoint(0, 0), size());
  return (QRegion(left.toAlignedRect(), QRegion::Ellipse) +
          QRegion(right.toAlignedRect(), QRegion::Ellipse))
      .intersected(window);
}

std::optional<DesktopPetPerchOverlayWindow::Hand>
DesktopPetPerchOverlayWindow::handAt(QPointF point) const {
  const auto [left, right] = pawRects();
  auto near = [&](const QRectF& paw) {
    const QPointF d = point - paw.center();
    return std::hypot(d.x(), d.y()) <= paw.width() / 2;
  };
  if (near(left)) return Hand::Left;
  if (near(right)) return Hand::Right;
  return std::nullopt;
}

// fading_ holds a single paw, so when the pointer passes straight from one paw to the other, the
// newly hidden one fades and the other is back at full opacity at once.
void DesktopPetPerchOverlayWindow::setHiddenHand(std::optional<Hand> hand) {
  if (hand == hiddenHand_) return;
  // The paw that changes: the newly hidden one, else the one coming back.
  fading_ = hand ? hand : hiddenHand_;
  hiddenHand_ = hand;
  fadeStart_ = clock_.monotonic();
  fadeTimer_->start(std::chrono::milliseconds(16));
  update();
}

double DesktopPetPerchOverlayWindow::opacityOf(Hand hand) const {
  const double shown = hiddenHand_ == hand ? 0.0 : 1.0;
  if (fading_ != hand) return shown;
  const double t = double((clock_.monotonic() - fadeStart_).count()) / double(kFade.count());
  if (t >= 1) return shown;
  const double p = DesktopPetOffsetAnimation::progress(DesktopPetOffsetAnimation::kEaseOut, t);
  // Runs from the opposite opacity to the final one: at p = 0.25 a paw being hidden is at 0.75 and
  // a paw coming back is at 0.25.
  return (1 - shown) + (shown - (1 - shown)) * p;
}

void DesktopPetPerchOverlayWindow::render(QPainter& painter) const {
  const DesktopPetPawsModel m = model_();
  QColor colour = hexColor(m.appearance.tintHex, Qt::black);
  colour.setAlphaF(std::clamp(m.appearance.opacityPercent, 0, 100) / 100.0);
  const auto [left, right] = pawRects();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(size())));
  painter.setPen(Qt::NoPen);
  for (const auto& [paw, hand] : {std::pair{left, Hand::Left}, std::pair{right, Hand::Right}}) {
    painter.setOpacity(opacityOf(hand));
    painter.setBrush(colour);
    painter.drawEllipse(paw);
  }
  painter.restore();
}

void DesktopPetPerchOverlayWindow::setCompositing(bool compositing) {
  compositing_ = compositing;
  shape_.reset();
  refreshShape();
}

void DesktopPetPerchOverlayWindow::refreshShape() {
  refreshPaintedShape(*this, shape_, compositing_, [this](QPainter& p) { render(p); });
}

void DesktopPetPerchOverlayWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode replaces the old pixels with transparent ones; under SourceOver a transparent fill
  // changes nothing and the last frame's paws would show through a fade.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  render(painter);
}

void DesktopPetPerchOverlayWindow::trackPointer(std::optional<QPointF> point) {
  const bool inside = point && QRectF(rect()).contains(*point);
  setHiddenHand(inside ? handAt(*point) : std::nullopt);
}

} // namespace olvu
