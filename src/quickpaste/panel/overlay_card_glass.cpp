#include "quickpaste/panel/overlay_card_glass.h"

#include "ui/interface_font.h"
#include "ui/quick_paste_auxiliary_glass_background.h"
#include "ui/quick_paste_panel_glass_values.h"
#include "ui/quick_paste_system_glass_material.h"
#include "ui/symbol_icon.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace olvu {

void paintOverlayCardGlass(QPainter& painter, const QRectF& card, double cornerRadius,
                           const QuickPastePanelViewAppearance& appearance,
                           const OverlayCardGlassFloors& floors) {
  const auto values = QuickPastePanelGlassValues::forSettings(
      appearance.panelOpacity, appearance.panelTintStrength, appearance.usesDarkPanelTheme);
  QuickPasteAuxiliaryGlassBackground background;
  background.cornerRadii = QuickPastePreviewPanelCornerRadii::uniform(cornerRadius);
  background.tintColor = appearance.panelTintColor;
  background.tintOpacity = std::max(values.tintOpacity, floors.tintOpacity);
  background.materialOpacity = std::max(values.materialOpacity, floors.materialOpacity);
  background.overlayOpacityScale = std::max(values.overlayOpacityScale, floors.overlayOpacityScale);
  background.highlightOpacityScale =
      std::max(values.overlayOpacityScale, floors.highlightOpacityScale);
  // Cards put black words on their glass: in the light scheme the glass is the light material,
  // not the dark heads-up tone under the panel's other surfaces.
  // Over the panel's dark surface a thin light layer comes out mid-grey, where neither black
  // nor white words read: the light material is at full strength from the legible floor up.
  if (!appearance.usesDarkPanelTheme) {
    background.materialTone = QuickPasteSystemGlassMaterial::kLightTone;
    background.materialOpacity =
        std::min(1.0, background.materialOpacity / kLegibleOverlayCardGlassFloors.materialOpacity);
  }
  background.paint(painter, card);
  painter.setPen(QPen(QColor(255, 255, 255, 56), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(QuickPastePreviewPanelCornerRadii::uniform(cornerRadius).path(card));
}

namespace {

double relativeLuminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& top, const QColor& bottom) {
  const double a = top.alphaF();
  return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                          float(top.greenF() * a + bottom.greenF() * (1 - a)),
                          float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

} // namespace

bool overlayCardGlassTakesLightText(const QuickPastePanelViewAppearance& appearance,
                                    const OverlayCardGlassFloors& floors, const QSize& cardSize,
                                    const QColor& lightText, const QColor& darkText) {
  // The glass's gradients span the card, so it is sampled at the card's size.
  QImage sample(cardSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  QColor surface = QuickPasteSystemGlassMaterial::kHudTone;
  surface.setAlpha(255);
  sample.fill(surface);
  {
    QPainter painter(&sample);
    paintOverlayCardGlass(painter, QRectF(sample.rect()), 0, appearance, floors);
  }
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < sample.height(); ++y)
    for (int x = 0; x < sample.width(); ++x) {
      const QRgb pixel = sample.pixel(x, y);
      r += qRed(pixel);
      g += qGreen(pixel);
      b += qBlue(pixel);
    }
  const double n = sample.width() * sample.height() * 255.0;
  const QColor glass = QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
  return contrast(over(lightText, glass), glass) > contrast(over(darkText, glass), glass);
}

QHBoxLayout* overlayCardHeader(QLabel& title, QLabel& message) {
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  // The badge is painted in the room a spacer keeps; a box layout puts no spacing beside a
  // spacer, so the gap to the words is part of it.
  header->addSpacing(kOverlayCardBadgeSize + header->spacing());
  auto* words = new QVBoxLayout;
  words->setSpacing(4);
  words->setContentsMargins(0, 1, 0, 0);
  title.setFont(interfaceFont(15, QFont::DemiBold));
  message.setFont(interfaceFont(12.5, QFont::Medium));
  message.setWordWrap(true);
  words->addWidget(&title);
  words->addWidget(&message);
  header->addLayout(words, 1);
  return header;
}

void paintOverlayCardBadge(QPainter& painter, const QPointF& topLeft, const QColor& fill,
                           int rimAlpha, const QString& symbol, const QColor& symbolColour,
                           qreal devicePixelRatio) {
  const QRectF badge(topLeft, QSizeF(kOverlayCardBadgeSize, kOverlayCardBadgeSize));
  painter.setPen(QPen(QColor(255, 255, 255, rimAlpha), 0.8));
  painter.setBrush(fill);
  painter.drawRoundedRect(badge, 12, 12);
  const QSize symbolSize(17, 17);
  const QPixmap pixmap = SymbolIcon::pixmap(symbol, symbolSize, symbolColour, devicePixelRatio);
  painter.drawPixmap(badge.center() - QPointF(symbolSize.width(), symbolSize.height()) / 2, pixmap);
}

} // namespace olvu
