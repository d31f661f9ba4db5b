#include "quickpaste/panel/overlay_card_glass.h"

#include "ui/quick_paste_auxiliary_glass_background.h"
#include "ui/quick_paste_panel_glass_values.h"

#include <QPainter>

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

} // namespace olvu
