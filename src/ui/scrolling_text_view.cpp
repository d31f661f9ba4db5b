#include "ui/scrolling_text_view.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace olvu {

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
  update();
}

void ScrollingTextView::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  restart();
}

QSize ScrollingTextView::sizeHint() const {
  const QFontMetricsF metrics(font_);
  return QSize(int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height())));
}

double ScrollingTextView::textWidth() const {
  return QFontMetricsF(font_).horizontalAdvance(text_);
}

void ScrollingTextView::restart() {
  offset_ = 0;
  if (active_ && textWidth() > width()) {
    elapsed_.start();
    timer_.start();
  } else {
    timer_.stop();
  }
  update();
}

void ScrollingTextView::step() {
  // By the time passed, so a late frame does not slow the text down.
  const double cycle = textWidth() + kGap;
  offset_ = std::fmod(double(elapsed_.elapsed()) / 1000.0 * kSpeed, cycle);
  update();
}

void ScrollingTextView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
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
    const QString shown =
        QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, area.width(), Qt::TextSingleLine);
    painter.drawText(area, flags, shown);
    return;
  }
  painter.setClipRect(area);
  const double advance = textWidth() + kGap;
  for (double x = -offset_; x < area.width(); x += advance)
    painter.drawText(QRectF(x, 0, textWidth() + 1, area.height()), flags, text_);
}

} // namespace olvu
