#pragma once

#include "ui/glass_render_context.h"

#include <QColor>

namespace olvu {

// The chrome colours and appearance settings of the current scheme, as the panel view
// draws them.
struct QuickPastePanelViewAppearance {
  QColor panelTintColor = Qt::white;
  QColor panelStrokeColor = Qt::white;
  QColor panelSurfaceOverlayColor = Qt::transparent;
  double panelSurfaceOverlayOpacity = 0;
  bool usesDarkPanelTheme = false;
  int panelOpacity = 0;      // the stored transparency of the scheme
  int panelTintStrength = 5; // tenths
  int cornerRadiusSetting = 16;
  GlassRenderContext glass;

  bool operator==(const QuickPastePanelViewAppearance&) const = default;
};

} // namespace olvu
