#include "quickpaste/panel/overlay_card_glass.h"

#include "ui/interface_font.h"
#include "ui/quick_paste_auxiliary_glass_background.h"
#include "ui/quick_paste_panel_glass_values.h"
#include "ui/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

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
  background.paint(painter, card);
  painter.setPen(QPen(QColor(255, 255, 255, 56), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(QuickPastePreviewPanelCornerRadii::uniform(cornerRadius).path(card));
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
