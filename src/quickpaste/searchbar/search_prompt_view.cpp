#include "quickpaste/searchbar/search_prompt_view.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "model/default_shortcuts.h"
#include "platform/key_modifier_mapping.h"
#include "quickpaste/searchbar/search_prompt_cycler.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace olvu {

using namespace std::chrono_literals;

SearchPromptView::SearchPromptView(Clock& clock, QWidget* parent)
    : QWidget(parent), cycler_(std::make_unique<SearchPromptCycler>(clock)),
      frames_(clock.createTimer(Timer::Mode::Repeating,
                                [this] {
                                  repaintMessage();
                                  syncFrames();
                                })),
      font_(interfaceFont(12)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumHeight(18);
  connect(cycler_.get(), &SearchPromptCycler::changed, this, [this] {
    refreshDisplayedText();
    cycler_->setTextWidth(QFontMetricsF(font_).horizontalAdvance(displayedText()));
    repaintMessage();
    syncFrames();
  });
}

SearchPromptView::~SearchPromptView() = default;

void SearchPromptView::setMessages(const QStringList& messages) {
  messages_ = messages;
  if (isVisible()) cycler_->setMessages(messages);
}

void SearchPromptView::setColors(const QColor& base, const QColor& sweep) {
  // The bar restates its colours on every refresh; only a change is worth a repaint.
  if (base == base_ && sweep == sweep_) return;
  base_ = base;
  sweep_ = sweep;
  update();
}

void SearchPromptView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  cycler_->setContainerWidth(contentsRect().width());
  cycler_->setMessages(messages_);
}

void SearchPromptView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  cycler_->stop();
  frames_->stop();
}

void SearchPromptView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitFont();
  cycler_->setContainerWidth(contentsRect().width());
}

void SearchPromptView::setRecentApplicationsShortcut(const QString& shortcut) {
  if (shortcut == recentApplicationsShortcut_) return;
  recentApplicationsShortcut_ = shortcut;
  refreshDisplayedText();
  update();
}

void SearchPromptView::refreshDisplayedText() {
  // Translating looks the interface language up each time: once per message, not per frame.
  displayed_ = composeDisplayedText();
  fitFont();
}

void SearchPromptView::fitFont() {
  const double room = contentsRect().width();
  double size = 12;
  while (size > 10.5 && room > 0 &&
         QFontMetricsF(interfaceFont(size)).horizontalAdvance(displayed_) > room)
    size -= 0.5;
  // Beyond the floor the message keeps the full size and scrolls.
  if (room > 0 && QFontMetricsF(interfaceFont(size)).horizontalAdvance(displayed_) > room)
    size = 12;
  const QFont font = interfaceFont(size);
  if (font == font_) return;
  font_ = font;
  measuredText_.clear();
  sweepTextKey_.clear();
  cycler_->setTextWidth(QFontMetricsF(font_).horizontalAdvance(displayed_));
}

QString SearchPromptView::composeDisplayedText() const {
  const QString key = cycler_->currentMessage();
  if (key.isEmpty()) return key;
  QString text = AppLocalization::currentString(key);
  // The message names the launcher's global shortcut as the desktop names its keys.
  const QString shortcut = recentApplicationsShortcut_.isEmpty()
                               ? DefaultShortcut::recentApplications()
                               : recentApplicationsShortcut_;
  text.replace(QStringLiteral("⌥X"), shortcutDisplayText(shortcut, KeyMappingContext::Global));
  return text;
}

SearchPromptView::Geometry SearchPromptView::geometry() const {
  Geometry g;
  g.text = displayedText();
  if (g.text.isEmpty()) return g;
  // Laying the text out is the costly part of a frame: once per message.
  if (g.text != measuredText_) {
    const QFontMetricsF metrics(font_);
    measuredText_ = g.text;
    measuredWidth_ = metrics.horizontalAdvance(g.text);
    measuredInk_ = metrics.boundingRect(g.text);
    measuredAscent_ = metrics.ascent();
    measuredDescent_ = metrics.descent();
    measuredLine_ = LaidOutLine(g.text, font_);
  }
  g.textWidth = measuredWidth_;
  g.x = contentsRect().left() + cycler_->horizontalOffset();
  g.baseline = (height() + measuredAscent_ - measuredDescent_) / 2;
  // The ink may reach past the advance (overhangs) and the line box; one more pixel each way
  // for the antialiased edges.
  const QRectF& ink = measuredInk_;
  const double left = std::min(0.0, ink.left());
  const double top = std::min(-measuredAscent_, ink.top());
  const double right = std::max(g.textWidth, ink.right());
  const double bottom = std::max(measuredDescent_, ink.bottom());
  g.rect = QRectF(g.x + left, g.baseline + top, right - left, bottom - top)
               .adjusted(-1, -1, 1, 1)
               .toAlignedRect() &
           contentsRect();
  return g;
}

QRect SearchPromptView::textRect() const {
  return geometry().rect;
}

void SearchPromptView::repaintMessage() {
  const QRect now = geometry().rect;
  const QRect dirty = drawn_ | now;
  drawn_ = now;
  if (!dirty.isEmpty()) update(dirty);
}

void SearchPromptView::syncFrames() {
  // Frames only while something moves: an idle placeholder costs no repaints.
  if (cycler_->isAnimating() && isVisible()) {
    if (!frames_->isActive()) frames_->start(16ms);
  } else {
    frames_->stop();
  }
}

void SearchPromptView::paintEvent(QPaintEvent* event) {
  const Geometry g = geometry();
  const double opacity = cycler_->opacity();
  if (g.text.isEmpty() || opacity <= 0) return;
  const QRect dirty = event->rect() & g.rect;
  if (dirty.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(contentsRect());
  painter.setOpacity(opacity);
  painter.setFont(font_);
  painter.setPen(base_);
  measuredLine_.draw(painter, QPointF(g.x, g.baseline));
  paintSweep(painter, g, dirty);
}

void SearchPromptView::paintSweep(QPainter& painter, const Geometry& g, const QRect& dirty) {
  // The same text in the sweep colour, seen through a soft band: only the band's columns of
  // the message are composed, in a buffer kept from frame to frame.
  const double t = std::max(g.textWidth, 1.0);
  const double band = SearchPromptCycler::bandWidth(g.textWidth);
  const double bandX = g.x + (t + band) * cycler_->sweepProgress() - band;
  const QRect area = QRectF(bandX, 0, band, height()).toAlignedRect() & dirty;
  if (area.isEmpty() || band <= 0) return;
  ensureSweepText(g);
  if (band != bandMaskWidth_) {
    QLinearGradient mask(0, 0, band, 0);
    mask.setColorAt(0, QColor(255, 255, 255, 0));
    mask.setColorAt(0.25, QColor(255, 255, 255, int(0.26 * 255)));
    mask.setColorAt(0.5, QColor(255, 255, 255, int(0.98 * 255)));
    mask.setColorAt(0.75, QColor(255, 255, 255, int(0.34 * 255)));
    mask.setColorAt(1, QColor(255, 255, 255, 0));
    bandMask_ = QBrush(mask);
    bandMaskWidth_ = band;
  }
  const double dpr = sweepText_.devicePixelRatio();
  const QRectF local = QRectF(area.translated(-g.rect.topLeft()));
  const QRectF pixels(local.topLeft() * dpr, local.size() * dpr);
  {
    QPainter p(&sweepFrame_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(local, sweepText_, pixels);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const double maskX = bandX - g.rect.left();
    p.translate(maskX, 0);
    p.fillRect(local.translated(-maskX, 0), bandMask_);
  }
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  painter.drawImage(QRectF(area), sweepFrame_, pixels);
}

void SearchPromptView::ensureSweepText(const Geometry& g) {
  const double dpr = devicePixelRatioF();
  const QSize size = (QSizeF(g.rect.size()) * dpr).toSize();
  if (sweepText_.size() != size || sweepText_.devicePixelRatio() != dpr) {
    sweepText_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    sweepText_.setDevicePixelRatio(dpr);
    sweepFrame_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    sweepFrame_.setDevicePixelRatio(dpr);
    sweepTextKey_.clear();
  }
  // The key holds the position within the buffer too: a scrolled message moves its glyphs
  // by fractions of a pixel, drawn as the base text is.
  const QPointF at(g.x - g.rect.left(), g.baseline - g.rect.top());
  if (sweepTextKey_ == g.text && sweepTextAt_ == at && sweepTextColor_ == sweep_) return;
  sweepTextKey_ = g.text;
  sweepTextAt_ = at;
  sweepTextColor_ = sweep_;
  sweepText_.fill(Qt::transparent);
  QPainter p(&sweepText_);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font_);
  p.setPen(sweep_);
  measuredLine_.draw(p, at);
}

} // namespace olvu
