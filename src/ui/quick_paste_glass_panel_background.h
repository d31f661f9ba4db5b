#pragma once

#include "ui/glass_render_context.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace olvu {

// The background of every floating panel: either the opaque tinted solid form or the glass
// form (material, then a flat veil). Callers pass every colour and opacity; the component
// reads no settings of its own.
struct QuickPasteGlassPanelBackground {
  enum class Form { Solid, Glass };

  double cornerRadius = 0;
  QColor tintColor = Qt::white;
  double tintOpacity = 0;
  double materialOpacity = 0;
  QColor strokeColor = Qt::white;
  QColor surfaceOverlayColor = Qt::transparent;
  double surfaceOverlayOpacity = 0;

  Form form(const GlassRenderContext& context) const;
  // `exposed`, when given, is the part a partial repaint redraws: lying clear of the rounded
  // corners and the rim, it is filled as a plain rectangle, the same pixels for a fraction of
  // the work (an animation over the panel repaints a few pixels many times a second).
  void paint(QPainter& painter, const QRectF& rect, const GlassRenderContext& context,
             const QRectF& exposed = {}) const;
  // Whether `exposed` lies where the shape of `rect` is a plain rectangle and no rim is drawn.
  bool isInterior(const QRectF& rect, const QRectF& exposed) const;
};

} // namespace olvu
