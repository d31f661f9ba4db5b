#pragma once

#include "quickpaste/data/quick_paste_appearance_palette.h"

#include <QColor>

namespace olvu {

// The concrete colours of the panel chrome (tint, overlay, stroke, search text, category
// tabs, tool-strip buttons, pause menu) derived from a palette with fixed opacities. A colour
// text the palette cannot give falls back to the chrome's default colour.
struct QuickPastePanelChromeAppearance {
  QColor panelTintColor;
  QColor accentColor;
  bool usesDarkPanelTheme = false;
  QColor panelSurfaceOverlayColor;
  double panelSurfaceOverlayOpacity = 0;
  QColor panelStrokeColor;
  QColor searchFieldForegroundColor;
  QColor emptyStateTextColor;
  QColor activeCategoryForegroundColor;
  QColor inactiveCategoryForegroundColor;
  QColor categoryControlFill;
  QColor categoryControlStroke;
  QColor selectedCategoryFillTop;
  QColor selectedCategoryFillBottom;
  QColor selectedCategoryStroke;
  QColor toolbarIdleIconColor;
  QColor toolbarHoverIconColor;
  QColor toolbarEmphasizedIconColor;
  QColor toolbarFillTop;
  QColor toolbarFillBottom;
  QColor toolbarHoveredFillTop;
  QColor toolbarHoveredFillBottom;
  QColor toolbarEmphasizedFillTop;
  QColor toolbarEmphasizedFillBottom;
  QColor toolbarStrokeColor;
  QColor toolbarHoveredStrokeColor;
  QColor toolbarEmphasizedStrokeColor;
  QColor toolbarInnerStrokeColor;
  QColor toolbarHoveredInnerStrokeColor;
  QColor toolbarAccentRingHoverColor;
  QColor toolbarAccentRingEmphasizedColor;
  QColor pauseMenuFillColor;
  QColor pauseMenuHoverFillColor;
  QColor pauseMenuStrokeColor;
  QColor pauseMenuHoverStrokeColor;
  QColor pauseMenuIconIdleColor;
  QColor pauseMenuIconHoverColor;

  static QuickPastePanelChromeAppearance manual(const QuickPasteAppearancePalette& palette);

  bool operator==(const QuickPastePanelChromeAppearance&) const = default;
};

// The scheme the panel draws in: the colour mode's own, or the system's when it follows it.
ColorScheme quickPasteResolvedAppearanceColorScheme(QuickPasteColorMode mode,
                                                    ColorScheme systemColorScheme);

} // namespace olvu
