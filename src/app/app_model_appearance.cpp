// The QuickPaste colours on the model, and the notebook drawn in them.
#include "app/app_model.h"

#include "features/notebook/calculator_window_panel.h"
#include "platform/panel_window_system.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "ui/desktop_color_scheme.h"

namespace olvu {

ColorScheme AppModel::quickPasteResolvedAppearanceColorScheme(ColorScheme systemColorScheme) const {
  return olvu::quickPasteResolvedAppearanceColorScheme(quickPasteColorMode(), systemColorScheme);
}

QuickPasteAppearancePalette AppModel::quickPasteAppearancePalette(ColorScheme scheme) const {
  // As the settings hold them: the settings load already replaced empty or outdated colours.
  QuickPasteAppearancePalette palette;
  palette.colorScheme = scheme;
  if (scheme == ColorScheme::Dark) {
    palette.panelOpacity = quickPasteDarkPanelOpacity();
    palette.panelTintHex = quickPasteDarkPanelBgColor();
    palette.panelTintOpacity = quickPasteDarkPanelTintOpacity();
    palette.previewBgHex = quickPasteDarkPreviewBgColor();
    palette.cardTopBarHex = quickPasteDarkCardTopBarColor();
    palette.cardSelectedTopBarHex = quickPasteDarkCardSelectedTopBarColor();
    palette.categoryActiveHex = quickPasteDarkCategoryActiveColor();
    palette.categoryForegroundHex = quickPasteDarkCategoryForegroundColor();
    palette.categorySelectedForegroundHex = quickPasteDarkCategorySelectedForegroundColor();
    palette.searchForegroundHex = quickPasteDarkSearchForegroundColor();
    palette.toolbarIconHex = quickPasteDarkToolbarIconColor();
    palette.toolbarIconBackgroundHex = quickPasteDarkToolbarIconBackgroundColor();
  } else {
    palette.panelOpacity = panelOpacity();
    palette.panelTintHex = quickPastePanelBgColor();
    palette.panelTintOpacity = quickPastePanelTintOpacity();
    palette.previewBgHex = quickPastePreviewBgColor();
    palette.cardTopBarHex = quickPasteCardTopBarColor();
    palette.cardSelectedTopBarHex = quickPasteCardSelectedTopBarColor();
    palette.categoryActiveHex = quickPasteCategoryActiveColor();
    palette.categoryForegroundHex = quickPasteCategoryForegroundColor();
    palette.categorySelectedForegroundHex = quickPasteCategorySelectedForegroundColor();
    palette.searchForegroundHex = quickPasteSearchForegroundColor();
    palette.toolbarIconHex = quickPasteToolbarIconColor();
    palette.toolbarIconBackgroundHex = quickPasteToolbarIconBackgroundColor();
  }
  return palette;
}

QuickPasteAppearancePalette AppModel::quickPasteEffectiveAppearancePalette() const {
  return quickPasteAppearancePalette(quickPasteResolvedAppearanceColorScheme(desktopColorScheme()));
}

CalculatorAppearance AppModel::calculatorAppearance() const {
  const QuickPasteAppearancePalette palette = quickPasteEffectiveAppearancePalette();
  CalculatorAppearance appearance;
  appearance.scheme = palette.colorScheme;
  appearance.panelOpacity = palette.panelOpacity;
  appearance.panelTintHex = palette.panelTintHex;
  appearance.accentHex = palette.cardSelectedTopBarHex;
  appearance.foregroundHex = palette.searchForegroundHex;
  if (env_.panelWindowSystem) {
    appearance.glass.composited = env_.panelWindowSystem->isCompositing();
    appearance.glass.reduceTransparency = env_.panelWindowSystem->prefersReducedTransparency();
  } else {
    // Nothing tells whether a compositor runs: the opaque form is right on every desktop.
    appearance.glass.composited = false;
  }
  return appearance;
}

void AppModel::refreshCalculatorAppearance() {
  calculatorPanelController_->setAppearance(calculatorAppearance());
}

void AppModel::observeCalculatorAppearance() {
  // Every colour the notebook draws from, either scheme, and what picks the scheme.
  const auto refresh = [this] { refreshCalculatorAppearance(); };
  quickPasteColorMode.observe(this, refresh);
  panelOpacity.observe(this, refresh);
  quickPasteDarkPanelOpacity.observe(this, refresh);
  quickPastePanelBgColor.observe(this, refresh);
  quickPasteDarkPanelBgColor.observe(this, refresh);
  quickPasteCardSelectedTopBarColor.observe(this, refresh);
  quickPasteDarkCardSelectedTopBarColor.observe(this, refresh);
  quickPasteSearchForegroundColor.observe(this, refresh);
  quickPasteDarkSearchForegroundColor.observe(this, refresh);
  if (env_.panelWindowSystem) {
    connect(env_.panelWindowSystem, &PanelWindowSystem::compositingChanged, this, refresh);
    connect(env_.panelWindowSystem, &PanelWindowSystem::accessibilityPreferencesChanged, this,
            refresh);
  }
  // A light/dark switch of the desktop theme reaches every window as a new application palette.
  connect(&calculatorPanelController_->panel(), &CalculatorWindowPanel::desktopPaletteChanged, this,
          refresh);
  refreshCalculatorAppearance();
}

} // namespace olvu
