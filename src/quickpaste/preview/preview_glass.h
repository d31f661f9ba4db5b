#pragma once

#include "ui/glass_render_context.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace olvu {

// The glass behind the preview pane and the OCR result panel, by the palette's transparency
// setting (0 opaque ... 100 clear), clipped to the host window's corners.
struct PreviewGlass {
  int panelOpacity = 0;
  QColor tintColor = Qt::white;
  QColor strokeColor = Qt::white;
  QuickPastePreviewPanelCornerRadii cornerRadii;
  GlassRenderContext glass;
  bool dark = false;

  // Scale of the rim light and highlights: 1 when opaque, 0 when clear.
  double overlayScale() const;
  // Paints the glass and leaves `painter` clipped to the corners.
  void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace olvu
