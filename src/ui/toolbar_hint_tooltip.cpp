/*
 * Measures and paints a hint bubble that holds one line or wrapped text. A new text or style
 * resizes the widget to its size hint and asks for a repaint. The hint adds the padding to the
 * measured text, and painting takes the same padding off the widget's rectangle, so both must use
 * the same constants. The font is set in the constructor because the measuring and the eliding
 * read it.
 */
#include "ui/toolbar_hint_tooltip.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {
constexpr int kHorizontalPadding = 8;
constexpr int kVerticalPadding = 4;
constexpr qreal kCornerRadius = 6;

// The whole pixels a line of text needs. The integer advance is rounded to the nearest pixel,
// so a text whose width ends below the half pixel got a box it did not fit in and was drawn
// elided ("Transla…").
int lineWidth(const QFont& font, const QString& text) {
  return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
} // namespace

ToolbarHintTooltip::ToolbarHintTooltip(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  QFont small = font();
  small.setPointSizeF(11);
  small.setWeight(QFont::Medium);
  setFont(small);
}

void ToolbarHintTooltip::setText(const QString& text) {
  text_ = text;
  resize(sizeHint());
  update();
}

void ToolbarHintTooltip::setStyle(const Style& style) {
  style_ = style;
  resize(sizeHint());
  update();
}

int ToolbarHintTooltip::lineLimit() const {
  // A missing limit, zero and a negative number all count as one line.
  return std::max(style_.lineLimit.value_or(1), 1);
}

QRect ToolbarHintTooltip::textRect(int availableWidth) const {
  const QFontMetrics metrics(font());
  if (lineLimit() == 1) {
    const int natural = lineWidth(font(), text_);
    return {0, 0, std::min(natural, availableWidth), metrics.height()};
  }
  // The alignment and wrap flags match those in paintEvent, so the measured lines break where the
  // painted ones do.
  const QRect wrapped =
      metrics.boundingRect(QRect(0, 0, availableWidth, metrics.height() * lineLimit()),
                           int(style_.textAlignment) | Qt::TextWordWrap, text_);
  return {0, 0, wrapped.width(), std::min(wrapped.height(), metrics.height() * lineLimit())};
}

QSize ToolbarHintTooltip::sizeHint() const {
  // A fixed width wins over maxWidth. A bound of 100 leaves 100 - 2 * 8 = 84 pixels for the text;
  // the floor of 1 catches bounds below 17, which would leave none.
  const std::optional<int> bound = style_.width ? style_.width : style_.maxWidth;
  const int available =
      bound ? std::max(*bound - 2 * kHorizontalPadding, 1) : lineWidth(font(), text_) + 1;
  const QRect text = textRect(available);
  const int width = style_.width.value_or(text.width() + 2 * kHorizontalPadding);
  return {width, text.height() + 2 * kVerticalPadding};
}

QRect ToolbarHintTooltip::textArea() const {
  return rect().adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding,
                         -kVerticalPadding);
}

QString ToolbarHintTooltip::shownText() const {
  if (lineLimit() > 1) return text_;
  return QFontMetrics(font()).elidedText(text_, Qt::ElideRight, textArea().width());
}

void ToolbarHintTooltip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath bubble;
  // Half a pixel inward puts the one-pixel outline on pixel centres, so it stays sharp and inside
  // the widget.
  bubble.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                        kCornerRadius);
  painter.fillPath(bubble, QColor(28, 28, 30, 235));
  painter.setPen(QColor(255, 255, 255, 40));
  painter.drawPath(bubble);
  painter.setPen(Qt::white);
  painter.drawText(textArea(),
                   int(style_.textAlignment) | Qt::AlignVCenter |
                       (lineLimit() > 1 ? Qt::TextWordWrap : 0),
                   shownText());
}

} // namespace olvu
