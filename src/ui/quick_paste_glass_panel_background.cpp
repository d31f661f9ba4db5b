/*
 * Paints a panel in a solid or a glass form, and limits the fill to the exposed part when that
 * part is a plain rectangle. paint asks isInterior which shape to build, then form which layers to
 * put on it. Both shapes go through the same fills, so a partial repaint matches the full one.
 */
#include "ui/quick_paste_glass_panel_background.h"

#include "ui/quick_paste_preview_panel_corner_radii.h"
#include "ui/quick_paste_system_glass_material.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace olvu {

QuickPasteGlassPanelBackground::Form
QuickPasteGlassPanelBackground::form(const GlassRenderContext& context) const {
  // Transparency 0 in QuickPastePanelGlassValues gives material 1 and tint 0.78, which passes;
  // transparency 1 gives 0.9938 and 0.7722, which is glass.
  const bool opaqueSettings = materialOpacity >= 0.999 && tintOpacity >= 0.779;
  return opaqueSettings || !context.allowsTranslucency() ? Form::Solid : Form::Glass;
}

bool QuickPasteGlassPanelBackground::isInterior(const QRectF& rect, const QRectF& exposed) const {
  if (exposed.isEmpty()) return false;
  // Two pixels clear of the edge: the rim's pixel and an edge's partial coverage on a
  // fractional rectangle; the corner's square clear of the curve.
  constexpr double kEdge = 2;
  const double corner = std::max(cornerRadius, 0.0) + kEdge;
  // Two overlapping bands cover the area clear of the corners. For a 200 by 100 panel with radius
  // 12, one spans x 14 to 186 and y 2 to 98, the other x 2 to 198 and y 14 to 86. A part that fits
  // neither takes the full outline.
  return rect.adjusted(corner, kEdge, -corner, -kEdge).contains(exposed) ||
         rect.adjusted(kEdge, corner, -kEdge, -corner).contains(exposed);
}

void QuickPasteGlassPanelBackground::paint(QPainter& painter, const QRectF& rect,
                                           const GlassRenderContext& context,
                                           const QRectF& exposed) const {
  const bool interior = isInterior(rect, exposed);
  QPainterPath shape;
  if (interior)
    shape.addRect(exposed);
  else
    shape = QuickPastePreviewPanelCornerRadii::uniform(cornerRadius).path(rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (form(context) == Form::Solid) {
    QColor tint = tintColor;
    // The solid form must hide the desktop even when the tint colour itself is translucent.
    tint.setAlpha(255);
    painter.fillPath(shape, tint);
    painter.fillPath(shape, QColor(255, 255, 255, 15)); // white at 0.06
    // An inner stroke: the pen is centred on a path inset by half its width.
    if (!interior) {
      QColor rim = strokeColor;
      rim.setAlphaF(static_cast<float>(strokeColor.alphaF() * 0.14));
      painter.setPen(QPen(rim, 1));
      painter.setBrush(Qt::NoBrush);
      // The radius shrinks by the same half pixel as the rectangle, which keeps the rim's arcs
      // concentric with the fill's.
      painter.drawPath(QuickPastePreviewPanelCornerRadii::uniform(std::max(cornerRadius - 0.5, 0.0))
                           .path(rect.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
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
