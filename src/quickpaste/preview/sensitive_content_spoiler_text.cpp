/*
 * Draws masked text with moving particles where the mask glyphs stand, and a separate one-shot
 * burst for a reveal. New text and resizes go through relayout, which measures the glyph boxes,
 * hands them to the particle field and decides whether the timer should run. A tick then steps the
 * field and asks for a repaint. Measuring and painting share one layout helper, so the particles
 * land on the glyphs as long as both get the same font, width and line limit.
 */
#include "quickpaste/preview/sensitive_content_spoiler_text.h"

#include "foundation/clock.h"

#include <QPainter>
#include <QTextLayout>

namespace olvu {

namespace {

constexpr double kTickSeconds = 0.033;

// Lays the text out in `width`, at most `lineLimit` lines; returns the height used.
double layOut(QTextLayout& layout, double width, std::optional<int> lineLimit) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  int lines = 0;
  // Without a limit the loop ends when createLine runs out of text. With one, text past the last
  // line gets no line at all, so it is neither drawn nor given boxes; a limit of 0 gives a height
  // of 0.
  while (!lineLimit || lines < *lineLimit) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    ++lines;
  }
  layout.endLayout();
  return y;
}

} // namespace

QList<QRectF> SensitiveContentSpoilerText::maskGlyphRects(const QString& text, const QFont& font,
                                                          double width,
                                                          std::optional<int> lineLimit) {
  QTextLayout layout(text, font);
  layOut(layout, width, lineLimit);
  QList<QRectF> rects;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const int end = line.textStart() + line.textLength();
    for (int at = line.textStart(); at < end; ++at) {
      if (text.at(at) != kMaskGlyph) continue;
      // In right-to-left text the cursor moves left as the index grows, so x2 can be smaller than
      // x1. Hence the minimum and the absolute difference below.
      const double x1 = line.cursorToX(at);
      const double x2 = line.cursorToX(at + 1);
      // Neighbouring glyphs share one box.
      const QRectF box(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
      // Three glyphs 10 wide at 0, 10 and 20 on one line become a single box from 0 to 30. Merging
      // leaves the total area unchanged, which matters because the field spreads births by area.
      if (!rects.isEmpty() && qFuzzyCompare(rects.last().right(), box.left()) &&
          qFuzzyCompare(rects.last().top(), box.top()))
        rects.last().setRight(box.right());
      else
        rects.append(box);
    }
  }
  return rects;
}

void SensitiveContentSpoilerText::paint(QPainter& painter, const QRectF& rect, const QString& text,
                                        const QFont& font, const QColor& color,
                                        std::optional<int> lineLimit,
                                        const SpoilerParticleField* field) {
  QTextLayout layout(text, font);
  QList<QTextLayout::FormatRange> formats;
  QTextCharFormat shown;
  shown.setForeground(color);
  // The colour for the whole text goes in first, and the one-character ranges added below override
  // it. Mask glyphs are made transparent rather than removed so that they keep their width and the
  // text around them stays put.
  formats.append({0, int(text.size()), shown});
  QTextCharFormat hidden;
  hidden.setForeground(Qt::transparent);
  for (int i = 0; i < text.size(); ++i)
    if (text.at(i) == kMaskGlyph) formats.append({i, 1, hidden});
  layout.setFormats(formats);
  layOut(layout, rect.width(), lineLimit);
  painter.save();
  // The layout knows the width but not the height, so this clip is what cuts off lines below the
  // rectangle.
  painter.setClipRect(rect);
  layout.draw(&painter, rect.topLeft());
  if (field) {
    // The field's boxes are measured from the text's own top left corner, so the origin moves
    // there before it paints. The restore below undoes both this shift and the clip.
    painter.translate(rect.topLeft());
    field->paint(painter);
  }
  painter.restore();
}

SensitiveContentSpoilerText::SensitiveContentSpoilerText(Clock& clock, QWidget* parent,
                                                         quint32 seed)
    : QWidget(parent), field_(seed), tick_(clock.createTimer(Timer::Mode::Repeating, [this] {
        // Steps by a fixed amount, not by the time that really passed, so late ticks slow the
        // motion instead of making particles jump.
        field_.step(kTickSeconds);
        update();
      })) {}

// Defined here because the unique_ptr needs the full Timer type to delete it, and the header only
// declares that type.
SensitiveContentSpoilerText::~SensitiveContentSpoilerText() = default;

void SensitiveContentSpoilerText::setText(const QString& text, const QFont& font,
                                          const QColor& color, std::optional<int> lineLimit,
                                          bool masksSensitiveContent) {
  text_ = text;
  font_ = font;
  color_ = color;
  lineLimit_ = lineLimit;
  masks_ = masksSensitiveContent;
  relayout();
}

void SensitiveContentSpoilerText::relayout() {
  // Without masking the field gets an empty list, which clears its particles and ends emission, so
  // updateTicking then stops the timer.
  field_.setActive(masks_ ? maskGlyphRects(text_, font_, width(), lineLimit_) : QList<QRectF>());
  updateTicking();
  update();
}

bool SensitiveContentSpoilerText::isTicking() const {
  return tick_->isActive();
}

void SensitiveContentSpoilerText::updateTicking() {
  const bool wanted = isVisible() && masks_ && field_.isEmitting();
  // A timer that already runs is left alone, so repeated relayouts do not start it again.
  if (wanted && !tick_->isActive()) tick_->start(kTick);
  if (!wanted) tick_->stop();
}

void SensitiveContentSpoilerText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, rect(), text_, font_, color_, lineLimit_, masks_ ? &field_ : nullptr);
}

void SensitiveContentSpoilerText::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void SensitiveContentSpoilerText::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateTicking();
}

void SensitiveContentSpoilerText::hideEvent(QHideEvent* event) {
  // Hiding stops the timer but leaves the particles as they are; they move on from there once the
  // widget is shown again.
  QWidget::hideEvent(event);
  updateTicking();
}

SensitiveContentRevealBurst::SensitiveContentRevealBurst(Clock& clock, QWidget* parent,
                                                         quint32 seed)
    : QWidget(parent), field_(seed), tick_(clock.createTimer(Timer::Mode::Repeating, [this] {
        field_.step(kTickSeconds);
        // Emission ends long before the last particle fades, so the timer runs until both are
        // over. The update that follows still paints one empty frame to wipe the last particles.
        if (!field_.isEmitting() && field_.particles().isEmpty()) tick_->stop();
        update();
      })) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

SensitiveContentRevealBurst::~SensitiveContentRevealBurst() = default;

void SensitiveContentRevealBurst::setToken(int token) {
  // The origin is the widget's centre at this moment, so the widget should have its size before
  // the token is set.
  field_.burst(token, QPointF(width() / 2.0, height() / 2.0));
  if (field_.isEmitting() && !tick_->isActive()) tick_->start(SensitiveContentSpoilerText::kTick);
  update();
}

void SensitiveContentRevealBurst::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  field_.paint(painter);
}

} // namespace olvu
