/*
 * Paints a search mode's localized title with a small capsule beneath it when the mode is active,
 * and supplies the mode's texts. Mode and active state are fixed at construction and decide font,
 * size and whether the mouse is taken; only the colours change later. Measuring and painting share
 * font() and title(), so the size fits the text drawn.
 */
#include "quickpaste/searchbar/search_mode_label.h"

#include "foundation/app_localization.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

constexpr double kHeight = 44;
constexpr double kModeLabelPadding = 5;
constexpr double kMinimumTextWidth = 40;
constexpr double kCapsuleWidth = 18;
constexpr double kModeLabelCapsuleHeight = 1.6;
constexpr double kModeLabelSpacing = 3;

} // namespace

SearchModeLabel::SearchModeLabel(QuickPasteSearchMode mode, bool active, QWidget* parent)
    : QAbstractButton(parent), mode_(mode), active_(active) {
  // Pressing the label leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(title(mode));
  setFixedSize(sizeHint());
  // An active label is no button: mouse events pass to the widget beneath it.
  if (active) setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SearchModeLabel::title(QuickPasteSearchMode mode) {
  switch (mode) {
  case QuickPasteSearchMode::Clipboard:
    return AppLocalization::currentString(QStringLiteral("剪贴板"));
  case QuickPasteSearchMode::File:
    return AppLocalization::currentString(QStringLiteral("文件"));
  case QuickPasteSearchMode::Application:
    return AppLocalization::currentString(QStringLiteral("应用"));
  }
  // Reached only by a value outside the enumerators above, which gets an empty text.
  return {};
}

QString SearchModeLabel::fieldAccessibleName(QuickPasteSearchMode mode) {
  switch (mode) {
  case QuickPasteSearchMode::Clipboard:
    return AppLocalization::currentString(QStringLiteral("搜索剪贴板内容"));
  case QuickPasteSearchMode::File:
    return AppLocalization::currentString(QStringLiteral("搜索文件"));
  case QuickPasteSearchMode::Application:
    return AppLocalization::currentString(QStringLiteral("搜索应用"));
  }
  return {};
}

// Hides QWidget::font() within this class, so a font set on the widget from outside has no effect
// on the title.
QFont SearchModeLabel::font() const {
  return interfaceFont(12.5, active_ ? QFont::DemiBold : QFont::Medium);
}

void SearchModeLabel::setColors(const QColor& foreground, const QColor& indicator) {
  foreground_ = foreground;
  indicator_ = indicator;
  update();
}

QSize SearchModeLabel::sizeHint() const {
  const double text = QFontMetricsF(font()).horizontalAdvance(title(mode_));
  // A title 30 wide is raised to 40 and gives 50 with its padding; one 60.2 wide gives 70.2,
  // rounded up to 71 so that it is not clipped.
  return {int(std::ceil(std::max(text, kMinimumTextWidth) + 2 * kModeLabelPadding)), int(kHeight)};
}

void SearchModeLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont f = font();
  const QFontMetricsF metrics(f);
  // Room for the capsule is counted even when it is not drawn, so an inactive title sits above the
  // middle just as an active one does.
  const double block = metrics.height() + kModeLabelSpacing + kModeLabelCapsuleHeight;
  const double top = (height() - block) / 2;
  QColor text = foreground_;
  // The factor multiplies the foreground's own alpha, so a translucent colour stays translucent; a
  // pressed button takes the active strength.
  text.setAlphaF(float(foreground_.alphaF() * (active_ || isDown() ? 0.96 : 0.58)));
  painter.setFont(f);
  painter.setPen(text);
  painter.drawText(QRectF(0, top, width(), metrics.height()), Qt::AlignCenter, title(mode_));
  if (!active_) return;
  QPainterPath capsule;
  capsule.addRoundedRect(QRectF((width() - kCapsuleWidth) / 2,
                                top + metrics.height() + kModeLabelSpacing, kCapsuleWidth,
                                kModeLabelCapsuleHeight),
                         kModeLabelCapsuleHeight / 2, kModeLabelCapsuleHeight / 2);
  painter.fillPath(capsule, indicator_);
}

} // namespace olvu
