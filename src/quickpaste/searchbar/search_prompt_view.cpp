#include "quickpaste/searchbar/search_prompt_view.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "model/default_shortcuts.h"
#include "platform/key_modifier_mapping.h"
#include "quickpaste/searchbar/search_prompt_cycler.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace olvu {

using namespace std::chrono_literals;

SearchPromptView::SearchPromptView(Clock& clock, QWidget* parent)
    : QWidget(parent), cycler_(std::make_unique<SearchPromptCycler>(clock)),
      frames_(clock.createTimer(Timer::Mode::Repeating,
                                [this] {
                                  update();
                                  syncFrames();
                                })),
      font_(interfaceFont(12)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumHeight(18);
  connect(cycler_.get(), &SearchPromptCycler::changed, this, [this] {
    cycler_->setTextWidth(QFontMetricsF(font_).horizontalAdvance(displayedText()));
    update();
    syncFrames();
  });
}

SearchPromptView::~SearchPromptView() = default;

void SearchPromptView::setMessages(const QStringList& messages) {
  messages_ = messages;
  if (isVisible()) cycler_->setMessages(messages);
}

void SearchPromptView::setColors(const QColor& base, const QColor& sweep) {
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
  cycler_->setContainerWidth(contentsRect().width());
}

void SearchPromptView::setRecentApplicationsShortcut(const QString& shortcut) {
  recentApplicationsShortcut_ = shortcut;
  update();
}

QString SearchPromptView::displayedText() const {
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

void SearchPromptView::syncFrames() {
  // Frames only while something moves: an idle placeholder costs no repaints.
  if (cycler_->isAnimating() && isVisible()) {
    if (!frames_->isActive()) frames_->start(16ms);
  } else {
    frames_->stop();
  }
}

void SearchPromptView::paintEvent(QPaintEvent*) {
  const QString text = displayedText();
  const double opacity = cycler_->opacity();
  if (text.isEmpty() || opacity <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(contentsRect());
  painter.setOpacity(opacity);
  painter.setFont(font_);
  const QFontMetricsF metrics(font_);
  const double textWidth = metrics.horizontalAdvance(text);
  const double x = contentsRect().left() + cycler_->horizontalOffset();
  const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
  painter.setPen(base_);
  painter.drawText(QPointF(x, baseline), text);

  // The sweep: the same text in the sweep colour, seen through a soft band.
  const double t = std::max(textWidth, 1.0);
  const double band = SearchPromptCycler::bandWidth(textWidth);
  const double bandX = x + (t + band) * cycler_->sweepProgress() - band;
  QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(devicePixelRatioF());
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(sweep_);
    p.drawText(QPointF(x, baseline), text);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient mask(bandX, 0, bandX + band, 0);
    mask.setColorAt(0, QColor(255, 255, 255, 0));
    mask.setColorAt(0.25, QColor(255, 255, 255, int(0.26 * 255)));
    mask.setColorAt(0.5, QColor(255, 255, 255, int(0.98 * 255)));
    mask.setColorAt(0.75, QColor(255, 255, 255, int(0.34 * 255)));
    mask.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, width(), height()), mask);
  }
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  painter.drawImage(QPointF(0, 0), layer);
}

} // namespace olvu
