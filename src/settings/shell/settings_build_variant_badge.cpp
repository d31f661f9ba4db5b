/*
 * Paints a rounded badge with a hammer symbol and a text of up to two lines, both in the accent
 * colour. textRect does the text layout for measuring and for painting alike, so the height asked
 * for matches what is drawn.
 */
#include "settings/shell/settings_build_variant_badge.h"

#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace olvu {
namespace {

constexpr double kPadX = 9, kPadY = 7, kSymbolSpacing = 7, kSymbol = 11, kRadius = 7;

QFont badgeFont() {
  return interfaceFont(11, QFont::Medium);
}

} // namespace

SettingsBuildVariantBadge::SettingsBuildVariantBadge(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("settings-build-variant-badge"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsBuildVariantBadge::setText(const QString& text) {
  text_ = text;
  setAccessibleName(text);
  // A new text may wrap to a different number of lines, so the layout has to ask for the size
  // again besides the repaint.
  updateGeometry();
  update();
}

QRectF SettingsBuildVariantBadge::textRect(double width) const {
  const QFontMetricsF metrics(badgeFont());
  // Padding, symbol and gap take 2 * 9 + 11 + 7 = 36, so a width of 200 leaves 164 for text. Below
  // 36 the result is held at zero.
  const double textWidth = std::max(0.0, width - 2 * kPadX - kSymbol - kSymbolSpacing);
  // At most two lines, as tall as the lines need.
  const QRectF needed = metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, text_);
  const double height = std::min(needed.height(), 2 * metrics.lineSpacing());
  return QRectF(kPadX + kSymbol + kSymbolSpacing, kPadY, textWidth, std::ceil(height));
}

int SettingsBuildVariantBadge::heightForWidth(int width) const {
  return int(std::ceil(textRect(width).height() + 2 * kPadY));
}

QSize SettingsBuildVariantBadge::sizeHint() const {
  // The hint depends on the current width, with 120 as the floor so that a badge not yet laid out
  // is not measured in a sliver.
  const int width = std::max(this->width(), 120);
  return QSize(width, heightForWidth(width));
}

void SettingsBuildVariantBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const SettingsPalette palette = SettingsStyle::palette(dark);
  const QRectF area(rect());
  SettingsPaint::fillRounded(painter, area, kRadius,
                             SettingsStyle::withOpacity(palette.selectedFill, dark ? 0.84 : 1.0));
  SettingsPaint::strokeRounded(painter, area, kRadius, palette.selectedStroke);
  const QColor accent = SettingsStyle::accentColor();
  QRectF symbol(0, 0, kSymbol, kSymbol);
  symbol.moveCenter(QPointF(kPadX + kSymbol / 2, area.center().y()));
  SettingsPaint::drawSymbol(painter, QStringLiteral("hammer"), symbol, accent);
  QRectF text = textRect(area.width());
  // Replaces the top padding from textRect with centring, which keeps text and symbol aligned when
  // the badge is taller than its hint.
  text.moveTop(area.center().y() - text.height() / 2);
  painter.setFont(badgeFont());
  painter.setPen(accent);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text_);
}

} // namespace olvu
