/*
 * Sizes and paints a text bubble with a tail. Setting the text or the style resizes the widget to
 * its size hint, which is the measured text plus insets, and schedules a repaint. Painting then
 * builds the outline for the widget's current rectangle, fills it twice and draws the text in what
 * the insets leave. Measuring and painting share the font, style and insets, so a change to one of
 * them has to suit both steps.
 */
#include "ui/glass_callout_tooltip.h"

#include "ui/interface_font.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace olvu {

namespace {

constexpr int kSideInset = 14;
constexpr int kTailSideInset = 14;
constexpr int kOtherInset = 6;

} // namespace

GlassCalloutBubbleShape::Tail GlassCalloutBubbleShape::resolvedTail(const QRectF& body,
                                                                    double tipY) const {
  // The tail may use only the straight part between the corners. With the default radius 15, a
  // body 40 wide leaves 10, so the tail shrinks from 18 to 10; at 30 or less it has no width.
  const double width = std::min(tailWidth, std::max(0.0, body.width() - 2 * cornerRadius));
  const double half = width / 2;
  // The centre stays half a tail clear of each corner. In a body from 0 to 100 that is 24 to 76,
  // so an anchor of 0 gives 24. Below 30 wide the bounds cross, which std::clamp does not allow,
  // and the middle is taken instead.
  const double low = body.left() + cornerRadius + half;
  const double high = body.right() - cornerRadius - half;
  const double centre =
      low <= high
          ? std::clamp(body.left() + body.width() * std::clamp(tailAnchorX, 0.0, 1.0), low, high)
          : body.center().x();
  const bool below = tipY > body.center().y();
  const double baseY = below ? body.bottom() : body.top();
  // The control points lie 54% of the tail's height out from the edge and close to the centre
  // line, which bends both sides inward towards the tip.
  const double controlY = below ? baseY + tailHeight * 0.54 : baseY - tailHeight * 0.54;
  return {{centre - half, baseY},
          {centre + half, baseY},
          {centre, tipY},
          {centre - 0.36 * half, controlY},
          {centre + 0.36 * half, controlY}};
}

QPainterPath GlassCalloutBubbleShape::path(const QRectF& rect) const {
  const bool top = tailEdge == GlassCalloutTailEdge::Top;
  const double bodyHeight = std::max(rect.height() - tailHeight, 0.0);
  const QRectF b(rect.left(), top ? rect.top() + tailHeight : rect.top(), rect.width(), bodyHeight);
  // Half the shorter side caps the radius, so opposite corners never overlap in a small body.
  const double r = std::min(std::min(b.width(), b.height()) / 2, cornerRadius);
  const Tail tail = resolvedTail(b, top ? rect.top() : rect.bottom());
  QPainterPath path;
  path.moveTo(b.left() + r, b.top());
  // The outline runs clockwise: the top edge goes left to right and meets the tail's left base
  // first, while the bottom edge runs back and meets the right base first.
  if (top) {
    path.lineTo(tail.leftBase);
    path.quadTo(tail.leftControl, tail.tip);
    path.quadTo(tail.rightControl, tail.rightBase);
  }
  path.lineTo(b.right() - r, b.top());
  path.quadTo(b.topRight(), {b.right(), b.top() + r});
  path.lineTo(b.right(), b.bottom() - r);
  path.quadTo(b.bottomRight(), {b.right() - r, b.bottom()});
  if (!top) {
    path.lineTo(tail.rightBase);
    path.quadTo(tail.rightControl, tail.tip);
    path.quadTo(tail.leftControl, tail.leftBase);
  }
  path.lineTo(b.left() + r, b.bottom());
  path.quadTo(b.bottomLeft(), {b.left(), b.bottom() - r});
  path.lineTo(b.left(), b.top() + r);
  path.quadTo(b.topLeft(), {b.left() + r, b.top()});
  path.closeSubpath();
  return path;
}

GlassCalloutTooltip::GlassCalloutTooltip(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setFont(interfaceFont(13));
}

void GlassCalloutTooltip::setText(const QString& text) {
  text_ = text;
  resize(sizeHint());
  update();
}

void GlassCalloutTooltip::setStyle(const Style& style) {
  style_ = style;
  resize(sizeHint());
  update();
}

// Repeats the arithmetic of resolvedTail for a bubble starting at 0, using the class constants.
// These must equal the shape's default radius and tail width, which paintEvent leaves unchanged,
// or the painted tip and this x would differ. A width of 60 with anchor 0 gives 24; a width of 28
// has no room and gives 14.
double GlassCalloutTooltip::tailCenterX(double width, double tailAnchorX) {
  const double half =
      width >= 2 * kCornerRadius ? std::min(width - 2 * kCornerRadius, kTailWidth) / 2 : 0;
  const double low = kCornerRadius + half;
  const double high = width - kCornerRadius - half;
  if (low > high) return width / 2;
  return std::clamp(width * std::clamp(tailAnchorX, 0.0, 1.0), low, high);
}

// The tail's side gets 14, its height of 8 plus the usual 6, so the text sits centred in the body
// rather than in the whole widget.
QMargins GlassCalloutTooltip::insets() const {
  const bool top = style_.tailEdge == GlassCalloutTailEdge::Top;
  return {kSideInset, top ? kTailSideInset : kOtherInset, kSideInset,
          top ? kOtherInset : kTailSideInset};
}

// Without a fixed width the text counts as one line, cut at maxWidth. With one, it is wrapped and
// its height is capped at lineLimit lines; a limit below 1 counts as 1, and no limit as 1000.
QRect GlassCalloutTooltip::textRect() const {
  const QFontMetrics metrics(font());
  const int lines = std::max(style_.lineLimit.value_or(1000), 1);
  int width = style_.width.value_or(metrics.horizontalAdvance(text_) + 1);
  if (style_.maxWidth) width = std::min(width, *style_.maxWidth);
  if (!style_.width) return {0, 0, width, metrics.height()};
  const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, metrics.height() * lines),
                                             int(style_.textAlignment) | Qt::TextWordWrap, text_);
  return {0, 0, width, std::min(wrapped.height(), metrics.height() * lines)};
}

QSize GlassCalloutTooltip::sizeHint() const {
  const QRect text = textRect();
  const QMargins m = insets();
  return {text.width() + m.left() + m.right(), text.height() + m.top() + m.bottom()};
}

void GlassCalloutTooltip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  GlassCalloutBubbleShape shape;
  shape.tailEdge = style_.tailEdge;
  shape.tailAnchorX = style_.tailAnchorX;
  const QPainterPath outline = shape.path(QRectF(rect()));
  // No blur behind windows here: a pale frosted fill stands for the material.
  painter.fillPath(outline, QColor(242, 242, 246, 236));
  painter.fillPath(outline, QColor(255, 255, 255, int(0.34 * 255)));
  painter.setPen(QColor(0, 0, 0, int(0.86 * 255)));
  const QRect area = rect().marginsRemoved(insets());
  const QFontMetrics metrics(font());
  // Matches the cases in textRect that reserve a single line: only these are elided, the others
  // wrap.
  const bool oneLine = !style_.width || style_.lineLimit.value_or(0) == 1;
  const QString shown = oneLine ? metrics.elidedText(text_, Qt::ElideRight, area.width()) : text_;
  painter.drawText(
      area, int(style_.textAlignment) | Qt::AlignVCenter | (oneLine ? 0 : Qt::TextWordWrap), shown);
}

} // namespace olvu
