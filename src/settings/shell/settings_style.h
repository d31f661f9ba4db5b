#pragma once

#include <QColor>

namespace olvu {

// The surfaces of one colour scheme of the settings window. Built anew on every paint.
struct SettingsPalette {
  bool prefersDarkSurfaces = false;
  QColor windowBackgroundTop;
  QColor windowBackgroundBottom;
  QColor sidebarGlassTint;
  QColor sidebarGlassHighlight;
  QColor sidebarEdgeHighlight;
  QColor sectionFill;
  QColor sectionStroke;
  QColor inlineFieldFill;
  QColor rowFill;
  QColor rowStroke;
  QColor divider;
  QColor subtleStroke;
  QColor selectedFill;
  QColor selectedStroke;
  QColor floatingPanelFill;
  double cardShadowOpacity = 0;
  double sectionSurfaceLuminance = 0;
};

// The fixed colours of the settings and onboarding windows and the two palettes. The
// appearance-following ones take the scheme of whatever draws them. Their names differ from
// the palette's fields on purpose: the page hairline and the header badge are not the
// palette's divider and selection colours, and a page must not take one for the other.
namespace SettingsStyle {

// sRGB 0.278, 0.431, 0.973: the tint of the settings and onboarding windows.
QColor accentColor();
// The hairline in the page area (under the header, inside pages).
QColor pageDivider(bool dark);
// The hairline between the sidebar and the page.
QColor sidebarDivider(bool dark);
// The page header's badge when the header has no accent of its own.
QColor headerBadgeFill(bool dark);
QColor headerBadgeStroke(bool dark);

SettingsPalette palette(bool dark);

// A colour at `opacity` times its own alpha.
QColor withOpacity(QColor colour, double opacity);

} // namespace SettingsStyle

} // namespace olvu
