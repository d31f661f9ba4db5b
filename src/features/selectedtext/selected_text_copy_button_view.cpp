/*
 * Draws the copy button and reports its first press. A single number, the expansion, drives the
 * picture: setExpanded sends it towards 0 or 1, the 16 ms timer asks for repaints while it moves,
 * and paintEvent derives shape, colours and text opacity from it. expanded_ flips at once, ahead
 * of the animation, and decides both the window's input transparency and whether a press counts.
 * present resets this state, so the same widget can serve the next candidate.
 */
#include "features/selectedtext/selected_text_copy_button_view.h"

#include "ui/symbol_icon.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace olvu {

namespace {

const QColor kDotOrange = QColor::fromRgbF(1.0f, 0.58f, 0.16f);
const QColor kButtonTopOrange = QColor::fromRgbF(1.0f, 0.62f, 0.18f);
const QColor kButtonBottomOrange = QColor::fromRgbF(0.92f, 0.40f, 0.08f);
const QColor kBorder = QColor::fromRgbF(1, 1, 1, 0.58f);
constexpr double kIcon = 14;
constexpr double kInset = 11;
constexpr double kGap = 6;
constexpr double kCollapsedOffset = -8;
constexpr double kDotRadius = 5;
// The controller's window mask for the expanded button repeats this 18; change both together, or
// the cut no longer follows the painted capsule.
constexpr double kButtonRadius = 18;
// The spring the dot grows and shrinks with: response 0.28 s, damping fraction 0.78.
const Easing kSpring = Easing::spring(0.28, 0.78);

// Linear per channel: green from 0.58 to 0.40 at t = 0.5 gives 0.49. The inputs' alpha is dropped
// and the result is opaque. Callers keep t within 0 and 1.
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                          a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

} // namespace

SelectedTextCopyButtonView::SelectedTextCopyButtonView(
    SelectedTextCopyPlacement placement, const QString& title, const QString& accessibleLabel,
    const QSizeF& buttonSize, std::function<std::chrono::milliseconds()> now, QWidget* parent)
    : QWidget(parent), placement_(placement), title_(title), buttonSize_(buttonSize),
      now_(std::move(now)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(buttonSize.toSize());
  setAccessibleName(accessibleLabel);
  frames_ = new QTimer(this);
  frames_->setInterval(16);
  connect(frames_, &QTimer::timeout, this, [this] {
    // Stopping comes before the update, so one last repaint still paints the settled value.
    if (!now_ || !expansion_.isRunning(now_())) frames_->stop();
    update();
  });
}

void SelectedTextCopyButtonView::present(SelectedTextCopyPlacement placement, const QString& title,
                                         const QString& accessibleLabel, const QSizeF& buttonSize) {
  placement_ = placement;
  title_ = title;
  if (buttonSize != buttonSize_) {
    buttonSize_ = buttonSize;
    setFixedSize(buttonSize.toSize());
  }
  if (accessibleName() != accessibleLabel) setAccessibleName(accessibleLabel);
  frames_->stop();
  expansion_.set(0);
  // Arms the press again; nothing else clears this latch.
  triggered_ = false;
  // The input flag is touched only if the view was expanded; the controller sets it itself
  // whenever it shows the window.
  if (expanded_) {
    expanded_ = false;
    applyInputShape();
  }
  update();
}

double SelectedTextCopyButtonView::expansion() const {
  return now_ ? expansion_.valueAt(now_()) : expansion_.target();
}

void SelectedTextCopyButtonView::setExpanded(bool expanded, bool animated) {
  // A repeated request must not restart a spring already under way.
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  // Input follows the requested state, not the animation: a collapsing button lets clicks through
  // from its first frame.
  applyInputShape();
  if (animated && now_) {
    expansion_.animate(expanded ? 1 : 0, kSpring, now_());
    frames_->start();
  } else {
    expansion_.set(expanded ? 1 : 0);
  }
  update();
}

// Only the expanded button takes the pointer: a click on the collapsed dot reaches the
// window below.
void SelectedTextCopyButtonView::applyInputShape() {
  // Before the native window exists there is no handle and the flag is not set here.
  if (QWindow* handle = window()->windowHandle())
    handle->setFlag(Qt::WindowTransparentForInput, !expanded_);
}

void SelectedTextCopyButtonView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double t = expansion();
  // Up to 5% of the spring's overshoot is kept: a panel 100 wide gets a shape of 10 + 90 * 1.05 =
  // 104.5, whose excess the widget clips.
  const double grow = std::clamp(t, 0.0, 1.05);
  const bool fromLeft = placement_ == SelectedTextCopyPlacement::rightOfPointer;
  const double w = width();
  const double h = height();
  // The shape grows from the dot at the near edge to the whole panel.
  const double shapeW =
      std::max(SelectedTextCopyPolicy::kDot,
               SelectedTextCopyPolicy::kDot + (w - SelectedTextCopyPolicy::kDot) * grow);
  const double shapeH =
      std::max(SelectedTextCopyPolicy::kDot,
               SelectedTextCopyPolicy::kDot + (h - SelectedTextCopyPolicy::kDot) * grow);
  const double x = fromLeft ? 0 : w - shapeW;
  // Inset by half a unit so the 1 wide border, centred on the path, stays within the shape: the 10
  // wide dot has its path from 0.5 to 9.5.
  const QRectF shapeRect(x + 0.5, (h - shapeH) / 2 + 0.5, shapeW - 1, shapeH - 1);
  const double radius = kDotRadius + (kButtonRadius - kDotRadius) * std::clamp(t, 0.0, 1.0);
  QPainterPath shape;
  shape.addRoundedRect(shapeRect, std::min(radius, shapeH / 2), std::min(radius, shapeH / 2));
  // Colours and opacity, unlike the size, must not overshoot.
  const double c = std::clamp(t, 0.0, 1.0);
  QLinearGradient fill(shapeRect.topLeft(), shapeRect.bottomRight());
  fill.setColorAt(0, mix(kDotOrange, kButtonTopOrange, c));
  fill.setColorAt(1, mix(kDotOrange, kButtonBottomOrange, c));
  painter.fillPath(shape, fill);
  painter.setPen(QPen(kBorder, 1));
  painter.drawPath(shape);
  if (c <= 0) return;

  // The icon and title: leading for a button right of the selection, trailing for one left
  // of it; they slide in from 8 pt to the left as they fade in.
  painter.setOpacity(c);
  const QFont font = SelectedTextCopyPolicy::copyButtonFont();
  const double textW = QFontMetricsF(font).horizontalAdvance(title_);
  const double rowW = kIcon + kGap + textW;
  const double offset = kCollapsedOffset * (1 - c);
  // With a title 30 wide the row is 14 + 6 + 30 = 50; in a panel 100 wide, left of the pointer, it
  // ends at 100 - 11 - 50 = 39, and half expanded it starts at 35.
  const double rowX = (fromLeft ? kInset : w - kInset - rowW) + offset;
  const QPixmap icon = SymbolIcon::pixmap(QStringLiteral("copy2"), QSize(int(kIcon), int(kIcon)),
                                          Qt::white, devicePixelRatioF());
  painter.drawPixmap(QPointF(rowX, h / 2 - kIcon / 2), icon);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(rowX + kIcon + kGap, 0, textW + 2, h), Qt::AlignLeft | Qt::AlignVCenter,
                   title_);
}

void SelectedTextCopyButtonView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (!expanded_ || event->button() != Qt::LeftButton || triggered_) return;
  // Set before the callback, which may hide this view or present it anew.
  triggered_ = true;
  if (onPrimaryMouseDown) onPrimaryMouseDown();
}

} // namespace olvu
