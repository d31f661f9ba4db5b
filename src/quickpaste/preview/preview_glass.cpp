#include "quickpaste/preview/preview_glass.h"

#include "ui/quick_paste_glass_panel_background.h"
#include "ui/quick_paste_panel_glass_values.h"

#include <QPainter>

#include <algorithm>

namespace olvu {

namespace {

// The panel's own glass strengths; the tint strength only feeds the native glass.
QuickPastePanelGlassValues values(const PreviewGlass& glass) {
  return QuickPastePanelGlassValues::forSettings(glass.panelOpacity, 0, glass.dark);
}

} // namespace

double PreviewGlass::overlayScale() const {
  return values(*this).overlayOpacityScale;
}

void PreviewGlass::paint(QPainter& painter, const QRectF& rect) const {
  const QuickPastePanelGlassValues v = values(*this);
  QuickPasteGlassPanelBackground background;
  background.cornerRadius = std::max({cornerRadii.topLeading, cornerRadii.topTrailing,
                                      cornerRadii.bottomLeading, cornerRadii.bottomTrailing});
  background.tintColor = tintColor;
  background.tintOpacity = v.tintOpacity;
  background.materialOpacity = v.materialOpacity;
  background.strokeColor = strokeColor;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(cornerRadii.path(rect));
  background.paint(painter, rect, glass);
  // Over the material the tint colours the glass as far as the setting lets it.
  if (background.form(glass) == QuickPasteGlassPanelBackground::Form::Glass && v.tintOpacity > 0) {
    QColor tint = tintColor;
    tint.setAlphaF(float(v.tintOpacity));
    painter.fillRect(rect, tint);
  }
}

} // namespace olvu
