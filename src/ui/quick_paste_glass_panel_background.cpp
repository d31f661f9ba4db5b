#include "ui/quick_paste_glass_panel_background.h"

#include "ui/quick_paste_preview_panel_corner_radii.h"
#include "ui/quick_paste_system_glass_material.h"

#include <QPainter>
#include <QPen>

namespace olvu {

QuickPasteGlassPanelBackground::Form
QuickPasteGlassPanelBackground::form(const GlassRenderContext& context) const {
  const bool opaqueSettings = materialOpacity >= 0.999 && tintOpacity >= 0.779;
  return opaqueSettings || !context.allowsTranslucency() ? Form::Solid : Form::Glass;
}

void QuickPasteGlassPanelBackground::paint(QPainter& painter, const QRectF& rect,
                                           const GlassRenderContext& context) const {
  const QPainterPath shape = QuickPastePreviewPanelCornerRadii::uniform(cornerRadius).path(rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (form(context) == Form::Solid) {
    QColor tint = tintColor;
    tint.setAlpha(255);
    painter.fillPath(shape, tint);
    painter.fillPath(shape, QColor(255, 255, 255, 15)); // white at 0.06
    // An inner stroke: the pen is centred on a path inset by half its width.
    QColor rim = strokeColor;
    rim.setAlphaF(static_cast<float>(strokeColor.alphaF() * 0.14));
    painter.setPen(QPen(rim, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(QuickPastePreviewPanelCornerRadii::uniform(std::max(cornerRadius - 0.5, 0.0))
                         .path(rect.adjusted(0.5, 0.5, -0.5, -0.5)));
  } else {
    QuickPasteSystemGlassMaterial::paint(painter, shape, materialOpacity);
    QColor veil = surfaceOverlayColor;
    veil.setAlphaF(static_cast<float>(surfaceOverlayColor.alphaF() *
                                      std::clamp(surfaceOverlayOpacity, 0.0, 1.0)));
    if (veil.alpha() > 0) painter.fillPath(shape, veil);
  }
  painter.restore();
}

} // namespace olvu
