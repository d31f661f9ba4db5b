/*
 * Measures and paints a small callout whose size comes from calloutSize() for both the size hint
 * and the painting, so the two agree as long as the widget gets its hinted size. setContent()
 * starts the entrance animation when the tooltip passes to another tool; each animation value asks
 * for a repaint, and paintEvent() turns the current value into opacity and scale.
 */
#include "quickpaste/panel/quick_paste_toolbar_tooltip.h"

#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace olvu {
namespace {

constexpr double kTextPoints = 12;
constexpr int kEntranceMilliseconds = 160;
// Room around the callout for its shadow (black 0.12, radius 8, 3 points down).
constexpr double kShadowMargin = 10;

QFont tooltipFont() {
  return interfaceFont(kTextPoints);
}

QSizeF calloutSize(const QuickPasteToolbarTooltipState& content) {
  const QFontMetricsF metrics(tooltipFont());
  double width = metrics.horizontalAdvance(content.title);
  if (content.shortcut)
    width += QuickPasteToolbarTooltip::kSpacing + metrics.horizontalAdvance(*content.shortcut);
  // Rounded up so the text is not cut: a title 40.3 wide plus two insets of 12 is 64.3, which
  // becomes 65. The spacing counts only when there is a shortcut.
  return QSizeF(std::ceil(width + 2 * QuickPasteToolbarTooltip::kHorizontalInset),
                std::ceil(metrics.height() + 2 * QuickPasteToolbarTooltip::kVerticalInset));
}

} // namespace

QRectF QuickPasteToolbarTooltip::frame(const QRectF& topBar, double centerX, const QSizeF& size) {
  // With the bar's bottom at 50 the centre lies at 70.5, so a size 30 high starts at 55.5.
  const double centerY = topBar.bottom() + kCenterBelowTopBar;
  return QRectF(centerX - size.width() / 2, centerY - size.height() / 2, size.width(),
                size.height());
}

QuickPasteToolbarTooltip::QuickPasteToolbarTooltip(QWidget* parent)
    : QWidget(parent), entrance_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The margin around the callout stays unpainted apart from the shadow, and what lies beneath has
  // to show through.
  setAttribute(Qt::WA_TranslucentBackground);
  entrance_->setStartValue(0.0);
  entrance_->setEndValue(1.0);
  entrance_->setDuration(kEntranceMilliseconds);
  entrance_->setEasingCurve(QEasingCurve::OutCubic);
  connect(entrance_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QuickPasteToolbarTooltip::~QuickPasteToolbarTooltip() = default;

void QuickPasteToolbarTooltip::setContent(const QuickPasteToolbarTooltipState& content) {
  if (content_ == content) return;
  // An empty title means nothing was shown before. Without that test the first tooltip of tool 0,
  // the default, would appear with no entrance. A changed title or position of the same tool does
  // not restart it.
  const bool anotherTool = content_.tool != content.tool || content_.title.isEmpty();
  content_ = content;
  updateGeometry();
  if (anotherTool) {
    // start() does nothing on a running animation, so the stop is what rewinds it to 0.
    entrance_->stop();
    entrance_->start();
  }
  update();
}

bool QuickPasteToolbarTooltip::isEntering() const {
  return entrance_->state() == QAbstractAnimation::Running;
}

QSize QuickPasteToolbarTooltip::sizeHint() const {
  const QSizeF callout = calloutSize(content_);
  // The callout is already in whole numbers, so toSize() loses nothing: 65 wide becomes 85.
  return QSizeF(callout.width() + 2 * kShadowMargin, callout.height() + 2 * kShadowMargin).toSize();
}

void QuickPasteToolbarTooltip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Outside the animation the callout is drawn in full, whatever value the animation last held.
  const double progress = isEntering() ? entrance_->currentValue().toDouble() : 1.0;
  const QSizeF size = calloutSize(content_);
  const QRectF callout(kShadowMargin, kShadowMargin, size.width(), size.height());
  painter.setOpacity(progress);
  // Grows from its top edge's centre.
  const double scale = kEntranceScale + (1 - kEntranceScale) * progress;
  // Moving the top centre to the origin, scaling and moving back keeps that point fixed while the
  // rest grows from it.
  painter.translate(callout.center().x(), callout.top());
  painter.scale(scale, scale);
  painter.translate(-callout.center().x(), -callout.top());

  QPainterPath shape;
  shape.addRoundedRect(callout, kCornerRadius, kCornerRadius);
  // A soft shadow: a few widening rings of faint black, 3 points down.
  painter.setPen(Qt::NoPen);
  // The rings reach 8, 6, 4 and 2 outwards, each with alpha 8 of 255 (7.65 rounded). They overlap
  // towards the callout, so the shadow is darkest there, at about 0.12.
  for (int ring = 4; ring >= 1; --ring) {
    QPainterPath halo;
    const double grow = ring * 2.0;
    halo.addRoundedRect(callout.adjusted(-grow, -grow, grow, grow).translated(0, 3),
                        kCornerRadius + grow, kCornerRadius + grow);
    painter.fillPath(halo, QColor(0, 0, 0, qRound(0.12 * 255 / 4)));
  }
  // Painted after the rings to cover their inner parts.
  painter.fillPath(shape, QColor::fromRgbF(0.94f, 0.94f, 0.94f, 0.98f));
  painter.setPen(QPen(QColor(0, 0, 0, qRound(0.08 * 255)), 0.7));
  painter.drawPath(shape);

  painter.setFont(tooltipFont());
  const QFontMetricsF metrics(tooltipFont());
  QRectF text =
      callout.adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset);
  painter.setPen(QColor(0, 0, 0, qRound(0.82 * 255)));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, content_.title);
  if (content_.shortcut) {
    // Repeats the sum in calloutSize(): after a title 40.3 wide the shortcut starts 62.3 from the
    // callout's left edge. Change both together.
    text.setLeft(text.left() + metrics.horizontalAdvance(content_.title) + kSpacing);
    painter.setPen(QColor(0, 0, 0, qRound(0.46 * 255)));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     *content_.shortcut);
  }
}

} // namespace olvu
