/*
 * Turns a palette's hex texts into the finished colours the panel chrome paints with. The texts
 * are parsed first, each with a default to fall back on; the fields are then filled from those
 * colours, white, black and a few constants, at opacities that often depend on whether the palette
 * is dark. The scheme resolver stands apart: manual reads the scheme already stored in the palette
 * and does not call it.
 */
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"

#include "model/hex_color.h"

namespace olvu {

namespace {

QColor at(QColor color, double opacity) {
  color.setAlphaF(float(color.alphaF() * opacity));
  return color;
}

// The default is parsed first and handed over as the fallback, so gray is left for a default that
// cannot be read itself.
QColor parsed(const QString& hex, const char* fallbackHex) {
  return hexColor(hex, hexColor(QString::fromLatin1(fallbackHex), Qt::gray));
}

} // namespace

ColorScheme quickPasteResolvedAppearanceColorScheme(QuickPasteColorMode mode,
                                                    ColorScheme systemColorScheme) {
  return resolvedColorScheme(mode, systemColorScheme);
}

QuickPastePanelChromeAppearance
QuickPastePanelChromeAppearance::manual(const QuickPasteAppearancePalette& palette) {
  const QColor white(Qt::white);
  const QColor black(Qt::black);
  const QColor tint = hexColor(palette.panelTintHex, white);
  const QColor accent = parsed(palette.categoryActiveHex, "0180FF");
  const QColor inactiveText = parsed(palette.categoryForegroundHex, "5E5E5E");
  const QColor activeText = parsed(palette.categorySelectedForegroundHex, "FFFFFF");
  const QColor searchText = parsed(palette.searchForegroundHex, "2F2A2F");
  const QColor toolbarIcon = parsed(palette.toolbarIconHex, "7C7B8A");
  const QColor toolbarBackground = parsed(palette.toolbarIconBackgroundHex, "FFFFFF");
  const bool dark = palette.colorScheme == ColorScheme::Dark;
  // Light comes first, dark second; both arguments are computed whichever is chosen.
  auto pick = [dark](const QColor& light, const QColor& darkColor) {
    return dark ? darkColor : light;
  };

  QuickPastePanelChromeAppearance chrome;
  chrome.panelTintColor = tint;
  chrome.accentColor = accent;
  chrome.usesDarkPanelTheme = dark;
  // The strength of the overlay is kept apart from its colour: in dark the tint goes in with its
  // own alpha and 0.22 goes in the opacity field.
  chrome.panelSurfaceOverlayColor = pick(QColor(Qt::transparent), tint);
  chrome.panelSurfaceOverlayOpacity = dark ? 0.22 : 0.0;
  chrome.panelStrokeColor = pick(white, at(white, 0.76));
  chrome.searchFieldForegroundColor = searchText;
  chrome.emptyStateTextColor = pick(QColor(151, 156, 163), at(searchText, 0.52));
  chrome.activeCategoryForegroundColor = activeText;
  chrome.inactiveCategoryForegroundColor = inactiveText;
  chrome.categoryControlFill = at(white, dark ? 0.08 : 0.14);
  chrome.categoryControlStroke = at(white, dark ? 0.12 : 0.08);
  chrome.selectedCategoryFillTop = at(accent, 0.7);
  chrome.selectedCategoryFillBottom = at(accent, 0.7);
  chrome.selectedCategoryStroke = at(white, 0.2);
  chrome.toolbarIdleIconColor = toolbarIcon;
  chrome.toolbarHoverIconColor = toolbarIcon;
  chrome.toolbarEmphasizedIconColor = toolbarIcon;
  // In light the palette's background fills the button in all three states, so hover and emphasis
  // show through the strokes and accent rings. In dark that colour is unused and the fill itself
  // steps from white at 0.1 to white at 0.16 to accent at 0.2.
  chrome.toolbarFillTop = chrome.toolbarFillBottom = pick(toolbarBackground, at(white, 0.1));
  chrome.toolbarHoveredFillTop = chrome.toolbarHoveredFillBottom =
      pick(toolbarBackground, at(white, 0.16));
  chrome.toolbarEmphasizedFillTop = chrome.toolbarEmphasizedFillBottom =
      pick(toolbarBackground, at(accent, 0.2));
  chrome.toolbarStrokeColor = at(white, dark ? 0.14 : 0.22);
  chrome.toolbarHoveredStrokeColor = at(white, dark ? 0.3 : 0.46);
  chrome.toolbarEmphasizedStrokeColor = pick(at(white, 0.34), at(accent, 0.36));
  chrome.toolbarInnerStrokeColor = at(black, dark ? 0.14 : 0.07);
  chrome.toolbarHoveredInnerStrokeColor = at(black, dark ? 0.18 : 0.16);
  chrome.toolbarAccentRingHoverColor = at(accent, 0.18);
  chrome.toolbarAccentRingEmphasizedColor = at(accent, dark ? 0.2 : 0.14);
  chrome.pauseMenuFillColor = at(white, dark ? 0.08 : 0.07);
  chrome.pauseMenuHoverFillColor = at(white, 0.16);
  chrome.pauseMenuStrokeColor = pick(at(black, 0.03), at(white, 0.12));
  chrome.pauseMenuHoverStrokeColor = pick(at(black, 0.07), at(white, 0.22));
  chrome.pauseMenuIconIdleColor =
      pick(at(QColor::fromRgbF(0.33f, 0.34f, 0.39f), 0.28), at(searchText, 0.58));
  chrome.pauseMenuIconHoverColor = at(accent, dark ? 0.82 : 0.46);
  return chrome;
}

} // namespace olvu
