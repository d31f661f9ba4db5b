/*
 * Draws the bar's two kinds of button and joins each to its hover hint. An action button is driven
 * from outside: apply stores the enabled flag, symbol and tint for the next paint and passes the
 * title on to the hint, while setColorScheme changes only the scheme. The close button has a fixed
 * symbol and title and leaves its clicks to whoever connects to them. Both draw themselves
 * entirely from stored values, so each setter that changes the look ends in update().
 */
#include "features/notebook/calculator_top_bar_buttons.h"

#include "features/notebook/calculator_top_bar_tooltip.h"
#include "foundation/app_localization.h"
#include "ui/symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace olvu {

namespace {
QColor white(double opacity) {
  return QColor::fromRgbF(1, 1, 1, float(opacity));
}
QColor black(double opacity) {
  return QColor::fromRgbF(0, 0, 0, float(opacity));
}

// Centres a square symbol in the widget: 18 in a 28 button leaves 5 on each side, and in the 24
// close button 3. The pixmap is requested for the widget's pixel ratio to stay sharp on scaled
// screens, and a symbol that yields none is left out.
void drawSymbol(QPainter& painter, const QWidget& widget, const QString& name, int side,
                const QColor& color) {
  const QPixmap symbol =
      SymbolIcon::pixmap(name, QSize(side, side), color, widget.devicePixelRatioF());
  if (symbol.isNull()) return;
  painter.drawPixmap(QPoint((widget.width() - side) / 2, (widget.height() - side) / 2), symbol);
}
} // namespace

CalculatorTopBarActionButton::CalculatorTopBarActionButton(Clock& clock, QWidget* parent)
    : QAbstractButton(parent) {
  setFixedSize(kSize, kSize);
  setFocusPolicy(Qt::NoFocus);
  // Made before anything else can call apply, which uses the hint without a null check.
  tooltip_ = new CalculatorTopBarTooltip(*this, clock, kSize);
  connect(this, &QAbstractButton::clicked, this, [this] {
    // The enabled state is checked here because Qt still regards the button as enabled and emits
    // clicked for it. The check happens at click time, so the latest apply decides.
    if (isActionEnabled_ && action_) action_();
  });
}

void CalculatorTopBarActionButton::apply(const CalculatorTopBarButtonSpec& spec,
                                         const QString& title, const QColor& tint) {
  isActionEnabled_ = spec.isEnabled;
  systemImage_ = spec.systemImage;
  tint_ = tint;
  // The button draws a symbol and sets no text, so assistive tools need the name given explicitly.
  // It changes with the state, as the pin's title does.
  setAccessibleName(title);
  tooltip_->setTitle(title);
  tooltip_->setHorizontalAlignment(spec.tooltipAlignment);
  update();
}

void CalculatorTopBarActionButton::setColorScheme(ColorScheme scheme) {
  scheme_ = scheme;
  update();
}

// Enabled and disabled differ only in opacity; the white overlay lets the window's background show
// through in both schemes.
QColor CalculatorTopBarActionButton::topBarButtonFill(ColorScheme scheme, bool enabled) {
  if (scheme == ColorScheme::Dark) return white(enabled ? 0.10 : 0.07);
  return white(enabled ? 0.14 : 0.12);
}

QColor CalculatorTopBarActionButton::borderColor(bool enabled) {
  return white(enabled ? 0.16 : 0.12);
}

// The tint counts only while enabled. A disabled symbol turns to a faint white or black by scheme,
// so an accent button and a secondary one look alike when off.
QColor CalculatorTopBarActionButton::iconColor(ColorScheme scheme, bool enabled,
                                               const QColor& tint) {
  if (enabled) return tint;
  return scheme == ColorScheme::Dark ? white(0.28) : black(0.30);
}

void CalculatorTopBarActionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(shape, topBarButtonFill(scheme_, isActionEnabled_));
  // The plain style's pressed feedback: a little darker while held.
  if (isDown() && isActionEnabled_) painter.fillPath(shape, black(0.08));
  // Stroked inside the edge.
  QPainterPath border;
  // A 0.5 pen is centred on its path, so insetting by half of that, 0.25, keeps the whole line
  // inside the widget. The radius shrinks by the same amount, 8 to 7.75, to stay concentric with
  // the fill.
  border.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 7.75, 7.75);
  painter.setPen(QPen(borderColor(isActionEnabled_), 0.5));
  painter.drawPath(border);
  drawSymbol(painter, *this, systemImage_, 18, iconColor(scheme_, isActionEnabled_, tint_));
}

CalculatorTopBarCloseButton::CalculatorTopBarCloseButton(Clock& clock, QWidget* parent)
    : QAbstractButton(parent) {
  setFixedSize(kSize, kSize);
  setFocusPolicy(Qt::NoFocus);
  tooltip_ = new CalculatorTopBarTooltip(*this, clock, kSize);
  // Looked up once, here: unlike the action buttons' titles, this one is not renewed by the bar's
  // refresh.
  const QString title = AppLocalization::currentString(QStringLiteral("关闭"));
  tooltip_->setTitle(title);
  setAccessibleName(title);
}

void CalculatorTopBarCloseButton::setColorScheme(ColorScheme scheme) {
  scheme_ = scheme;
  update();
}

QColor CalculatorTopBarCloseButton::iconColor(ColorScheme scheme) {
  return scheme == ColorScheme::Dark ? white(0.58) : black(0.30);
}

void CalculatorTopBarCloseButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Only the symbol is drawn, with no fill or border behind it.
  drawSymbol(painter, *this, QStringLiteral("xmark.circle.fill"), 18, iconColor(scheme_));
}

} // namespace olvu
