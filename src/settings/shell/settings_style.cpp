/*
 * Supplies the colours of the settings and onboarding windows as plain functions of a dark flag,
 * with no state or cache behind them. Small helpers build each colour from channel values between
 * 0 and 1, and several tints are derived from the one accent colour through withOpacity.
 * Translucent entries take part of their look from whatever is painted beneath them.
 */
#include "settings/shell/settings_style.h"

namespace olvu::SettingsStyle {
namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
  return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
QColor white(double a) {
  return rgb(1, 1, 1, a);
}
QColor black(double a) {
  return rgb(0, 0, 0, a);
}

} // namespace

QColor withOpacity(QColor colour, double opacity) {
  // Scales the alpha the colour already has: the opaque accent at 0.11 gets alpha 0.11, a colour
  // of alpha 0.5 would get 0.055.
  colour.setAlphaF(float(colour.alphaF() * opacity));
  return colour;
}

QColor accentColor() {
  return rgb(0.278, 0.431, 0.973);
}

QColor pageDivider(bool dark) {
  return dark ? white(0.08) : black(0.06);
}

QColor sidebarDivider(bool dark) {
  return dark ? white(0.14) : rgb(0.82, 0.82, 0.82, 0.94);
}

QColor headerBadgeFill(bool dark) {
  return withOpacity(accentColor(), dark ? 0.20 : 0.11);
}

QColor headerBadgeStroke(bool dark) {
  // Only the light stroke follows accentColor; the dark one is a blue of its own and has to be
  // changed separately.
  return dark ? rgb(0.42, 0.56, 1.0, 0.34) : withOpacity(accentColor(), 0.18);
}

SettingsPalette palette(bool dark) {
  SettingsPalette p;
  p.prefersDarkSurfaces = dark;
  if (dark) {
    p.windowBackgroundTop = rgb(0.055, 0.06, 0.073);
    p.windowBackgroundBottom = rgb(0.041, 0.045, 0.056);
    p.sidebarGlassTint = rgb(0.06, 0.065, 0.078);
    p.sidebarGlassHighlight = white(0.055);
    p.sidebarEdgeHighlight = white(0.09);
    p.sectionFill = rgb(0.08, 0.086, 0.104, 0.98);
    p.sectionStroke = white(0.085);
    p.inlineFieldFill = white(0.06);
    p.rowFill = white(0.05);
    p.rowStroke = white(0.085);
    p.divider = white(0.075);
    p.subtleStroke = white(0.085);
    p.selectedFill = withOpacity(accentColor(), 0.16);
    p.selectedStroke = rgb(0.42, 0.56, 1.0, 0.3);
    p.floatingPanelFill = rgb(0.09, 0.097, 0.118, 0.98);
    // A fixed number, not computed from sectionFill, so a change to the fill does not carry over.
    p.sectionSurfaceLuminance = 0.095;
  } else {
    p.windowBackgroundTop = rgb(0.966, 0.969, 0.976);
    p.windowBackgroundBottom = rgb(0.946, 0.95, 0.96);
    p.sidebarGlassTint = rgb(0.943, 0.947, 0.957);
    p.sidebarGlassHighlight = white(0.18);
    p.sidebarEdgeHighlight = black(0.06);
    p.sectionFill = white(0.7);
    p.sectionStroke = black(0.065);
    p.inlineFieldFill = white(0.82);
    p.rowFill = black(0.025);
    p.rowStroke = black(0.055);
    p.divider = black(0.06);
    p.subtleStroke = black(0.055);
    p.selectedFill = withOpacity(accentColor(), 0.1);
    p.selectedStroke = withOpacity(accentColor(), 0.2);
    p.floatingPanelFill = white(0.96);
    p.sectionSurfaceLuminance = 0.92;
  }
  p.cardShadowOpacity = 0;
  return p;
}

} // namespace olvu::SettingsStyle
