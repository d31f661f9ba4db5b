#pragma once

#include "ui/quick_paste_preview_panel_corner_radii.h"
#include "ui/quick_paste_system_glass_material.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace olvu {

// The background of overlay cards and small auxiliary panels: solid when the settings make
// the panel opaque, else the material under a diagonal highlight and a corner bloom.
struct QuickPasteAuxiliaryGlassBackground {
  QuickPastePreviewPanelCornerRadii cornerRadii;
  QColor tintColor = Qt::white;
  double tintOpacity = 0;
  double materialOpacity = 0;
  double overlayOpacityScale = 1;
  double highlightOpacityScale = 1;
  // The material under the gradients (the dark heads-up tone unless a light card asks for the
  // light one).
  QColor materialTone = QuickPasteSystemGlassMaterial::kHudTone;

  bool isSolid() const { return materialOpacity >= 0.999 && tintOpacity >= 0.779; }
  // How strongly the tint colours the gradients: the tint opacity within 0...1.
  double tintFactor() const;
  void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace olvu
