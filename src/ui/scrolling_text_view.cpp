/*
 * Draws one line of text, elided while its timer is stopped and shifted by offset_ while it runs.
 * Setters that affect the motion go through restart, which rewinds the text and starts or stops
 * the timer. Each tick passes the elapsed time through showAt to ScrollingTextMotion, and
 * paintEvent draws the resulting offset. The timer's state is the one record of whether the text
 * moves, so nothing else has to be kept in step with it.
 */
#include "ui/scrolling_text_view.h"

#include "ui/scrolling_text_motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace olvu {

// Copies the widget's font once; later font changes reach the text through setTextFont.
ScrollingTextView::ScrollingTextView(QWidget* parent) : QWidget(parent), font_(font()) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] { step(); });
}

void ScrollingTextView::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  restart();
}

void ScrollingTextView::setTextFont(const QFont& font) {
  font_ = font;
  restart();
  updateGeometry();
}

void ScrollingTextView::setTextColor(const QColor& color) {
  color_ = color;
  // Colour affects neither width nor motion, so the text keeps its place.
  update();
}

void ScrollingTextView::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  restart();
}

void ScrollingTextView::setReduceMotion(bool reduce) {
  if (reduce == reduceMotion_) return;
  reduceMotion_ = reduce;
  restart();
}

void ScrollingTextView::setMarquee(double spacing, double speed, double startDelay,
                                   int minimumLengthForScroll) {
  motion_ = Motion::Marquee;
  spacing_ = spacing;
  // Keeps the divisor in passDuration above 0.
  marqueeSpeed_ = speed > 0 ? speed : 18;
  startDelay_ = startDelay;
  minimumLength_ = minimumLengthForScroll;
  restart();
}

QSize ScrollingTextView::sizeHint() const {
  const QFontMetricsF metrics(font_);
  return QSize(int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height())));
}

double ScrollingTextView::textWidth() const {
  return QFontMetricsF(font_).horizontalAdvance(text_);
}

bool ScrollingTextView::shouldScroll() const {
  if (motion_ == Motion::Marquee)
    return ScrollingTextMotion::marqueeShouldScroll(textWidth(), width(), int(text_.size()),
                                                    active_, reduceMotion_, minimumLength_);
  return ScrollingTextMotion::shouldScroll(textWidth(), width(), active_, reduceMotion_);
}

void ScrollingTextView::restart() {
  offset_ = 0;
  // A hidden view does not tick; showEvent comes back here, so changes made while hidden still
  // take effect.
  if (isVisible() && shouldScroll()) {
    elapsed_.start();
    timer_.start();
  } else {
    timer_.stop();
  }
  update();
}

void ScrollingTextView::showAt(double seconds) {
  // While the timer is stopped paintEvent draws elided text without the offset, so there is
  // nothing to move.
  if (!timer_.isActive()) return;
  offset_ = motion_ == Motion::Marquee
                ? ScrollingTextMotion::marqueeOffsetAt(seconds, textWidth(), spacing_,
                                                       marqueeSpeed_, startDelay_)
                : ScrollingTextMotion::offsetAt(seconds, textWidth(), width());
  update();
}

void ScrollingTextView::step() {
  // By the time passed, so a late frame does not slow the text down.
  showAt(double(elapsed_.elapsed()) / 1000.0);
}

void ScrollingTextView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Sub-point jitter of the layout does not start the motion over.
  if (event->oldSize().width() != event->size().width()) restart();
}

void ScrollingTextView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
  offset_ = 0;
}

void ScrollingTextView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt already reports the widget as visible when this event arrives, so restart can start the
  // timer.
  restart();
}

void ScrollingTextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font_);
  painter.setPen(color_);
  const QRectF area = rect();
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  if (!isScrolling()) {
    // A still marquee keeps the beginning of the text, a still back-and-forth view keeps both
    // ends.
    const Qt::TextElideMode mode = motion_ == Motion::Marquee ? Qt::ElideRight : Qt::ElideMiddle;
    const QString shown =
        QFontMetricsF(font_).elidedText(text_, mode, area.width(), Qt::TextSingleLine);
    painter.drawText(area, flags, shown);
    return;
  }
  painter.setClipRect(area);
  const double width = textWidth();
  // The extra point leaves room for rounding, so the last glyph is not cut.
  painter.drawText(QRectF(offset_, 0, width + 1, area.height()), flags, text_);
  // The second copy trails by text width plus spacing, exactly the distance of one pass, which
  // makes the loop seamless.
  if (motion_ == Motion::Marquee)
    painter.drawText(QRectF(offset_ + width + spacing_, 0, width + 1, area.height()), flags, text_);
}

} // namespace olvu
