/*
 * Draws a push button whose look is computed from one number, the pressed amount, read from an
 * animation against the injected clock. Press and release retarget that animation and start a
 * frame timer. Each tick pushes the shadow values into the graphics effect and asks for a repaint,
 * and painting samples the look afresh for the fill, stroke, label and scale. The same timer
 * advances the spinner while the button is busy, and stops itself when neither motion is left.
 */
#include "quickpaste/panel/quick_paste_lock_glass_button.h"

#include "ui/activity_spinner.h"
#include "ui/symbol_icon.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace olvu {
namespace {

constexpr int kHorizontalPadding = 12;
constexpr int kSymbolSize = 14;
constexpr int kLabelSpacing = 8;

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(alpha));
  return color;
}

// Linear and unclamped: between(8, 4, 0.5) gives 6, and an amount outside 0 to 1 would overshoot
// the two ends.
double between(double released, double pressed, double amount) {
  return released + (pressed - released) * amount;
}

} // namespace

// Only the shadow and the scale depend on `pressed`. Halfway down, at 0.5, the shadow has alpha
// 0.13, radius 6 and offset 2.5, and the scale is 0.9925.
QuickPasteLockGlassButtonStyle::Look QuickPasteLockGlassButtonStyle::look(double pressed) const {
  Look look;
  if (isProminent)
    look.foreground = QColor::fromRgbF(1, 1, 1, 0.96f);
  else
    look.foreground =
        usesDarkText ? QColor::fromRgbF(1, 1, 1, 0.78f) : QColor::fromRgbF(0, 0, 0, 0.68f);
  look.fill = isProminent ? withAlpha(tintColor, 0.92) : QColor::fromRgbF(1, 1, 1, 0.22f);
  look.stroke = QColor::fromRgbF(1, 1, 1, isProminent ? 0.34f : 0.26f);
  look.shadow =
      withAlpha(isProminent ? tintColor : QColor(Qt::black), between(0.16, 0.10, pressed));
  look.shadowRadius = between(8, 4, pressed);
  look.shadowOffset = QPointF(0, between(4, 1, pressed));
  look.scale = between(1, 0.985, pressed);
  return look;
}

// The clock is kept by reference, so it must outlive the button.
QuickPasteLockGlassButton::QuickPasteLockGlassButton(QuickPasteLockGlassButtonStyle style,
                                                     Clock& clock, QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)), clock_(clock),
      shadow_(new QGraphicsDropShadowEffect(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setMinimumHeight(QuickPasteLockGlassButtonStyle::kMinimumHeight);
  setGraphicsEffect(shadow_);
  frames_.setInterval(16);
  connect(&frames_, &QTimer::timeout, this, [this] {
    if (busy_) ++spinnerStep_;
    applyLook();
    // The check comes after applying the look, so the last tick still refreshes the shadow and
    // asks for a repaint.
    if (!busy_ && !pressed_.isRunning(clock_.monotonic())) frames_.stop();
  });
  connect(this, &QAbstractButton::pressed, this, [this] { pressedChanged(true); });
  connect(this, &QAbstractButton::released, this, [this] { pressedChanged(false); });
  applyLook();
}

void QuickPasteLockGlassButton::setSymbolName(const QString& name) {
  symbol_ = name;
  // The size hint depends on whether there is a symbol, so layouts have to ask for it again.
  updateGeometry();
  update();
}

void QuickPasteLockGlassButton::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  setEnabled(!busy);
  if (busy) {
    // Each tick advances the spinner by one step, so the timer's interval sets its speed.
    frames_.setInterval(ActivitySpinner::kStepMilliseconds);
    frames_.start();
  } else {
    // The timer is left running here: its next tick finds the button no longer busy and stops it,
    // unless a press is still moving.
    frames_.setInterval(16);
  }
  update();
}

double QuickPasteLockGlassButton::pressedAmount() const {
  return pressed_.valueAt(clock_.monotonic());
}

QuickPasteLockGlassButtonStyle::Look QuickPasteLockGlassButton::currentLook() const {
  return style_.look(pressedAmount());
}

void QuickPasteLockGlassButton::pressedChanged(bool down) {
  pressed_.animate(down ? 1 : 0, QuickPasteLockGlassButtonStyle::pressEasing(), clock_.monotonic());
  applyLook();
  // Starting an active timer would restart its current interval, so a running one is left alone.
  if (!frames_.isActive()) frames_.start();
}

// The shadow is drawn by the effect, not by paintEvent, so its values have to be pushed before the
// repaint.
void QuickPasteLockGlassButton::applyLook() {
  const auto look = currentLook();
  shadow_->setColor(look.shadow);
  shadow_->setBlurRadius(look.shadowRadius);
  shadow_->setOffset(look.shadowOffset);
  update();
}

QSize QuickPasteLockGlassButton::sizeHint() const {
  const QFontMetrics metrics(font());
  int width = 2 * kHorizontalPadding + metrics.horizontalAdvance(text());
  // A 60-wide title asks for 24 + 60 = 84, or 106 with a mark and its gap.
  if (!symbol_.isEmpty() || busy_) width += kSymbolSize + kLabelSpacing;
  return {width, std::max(QuickPasteLockGlassButtonStyle::kMinimumHeight, metrics.height())};
}

QSize QuickPasteLockGlassButton::minimumSizeHint() const {
  return sizeHint();
}

void QuickPasteLockGlassButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto look = currentLook();
  // Sunk about its centre while pressed.
  const QPointF centre = QRectF(rect()).center();
  painter.translate(centre);
  painter.scale(look.scale, look.scale);
  painter.translate(-centre);
  // The inset is half the 0.8 pen width, which keeps the outline's outer half inside the widget.
  const QRectF shape = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
  QPainterPath path;
  path.addRoundedRect(shape, QuickPasteLockGlassButtonStyle::kCornerRadius,
                      QuickPasteLockGlassButtonStyle::kCornerRadius);
  painter.fillPath(path, look.fill);
  painter.strokePath(path, QPen(look.stroke, 0.8));

  // The label: the symbol (or the spinner) and the title, centred together.
  const QFontMetricsF metrics(font());
  const bool hasMark = busy_ || SymbolIcon::exists(symbol_);
  const double textWidth = metrics.horizontalAdvance(text());
  const double labelWidth = textWidth + (hasMark ? kSymbolSize + kLabelSpacing : 0);
  // In a 200-wide button, a 60-wide title with a mark makes a label of 82: the mark starts at 59
  // and the title at 81.
  double x = centre.x() - labelWidth / 2;
  if (busy_) {
    ActivitySpinner::paint(painter, QPointF(x + kSymbolSize / 2.0, centre.y()), kSymbolSize / 2.0,
                           look.foreground, spinnerStep_);
  } else if (hasMark) {
    const QPixmap pixmap = SymbolIcon::pixmap(symbol_, QSize(kSymbolSize, kSymbolSize),
                                              look.foreground, devicePixelRatioF());
    painter.drawPixmap(QPointF(x, centre.y() - kSymbolSize / 2.0), pixmap);
  }
  if (hasMark) x += kSymbolSize + kLabelSpacing;
  painter.setPen(look.foreground);
  painter.setFont(font());
  painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace olvu
