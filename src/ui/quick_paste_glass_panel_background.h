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
  void paint(QPainter& painter, const QRectF& rect, const GlassRenderContext& context) const;
};

} // namespace olvu
