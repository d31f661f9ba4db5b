// The QuickPaste colours on the model, and the notebook drawn in them.
#include "app/app_model.h"

#include "features/notebook/calculator_window_panel.h"
#include "features/notebook/notebook_feature.h"
#include "platform/panel_window_system.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "ui/desktop_color_scheme.h"

namespace olvu {

// The free function of the same name does the choosing. It needs the olvu:: prefix, since an
// unqualified call here would find this member first, which takes a single argument.
ColorScheme AppModel::quickPasteResolvedAppearanceColorScheme(ColorScheme systemColorScheme) const {
  return olvu::quickPasteResolvedAppearanceColorScheme(quickPasteColorMode(), systemColorScheme);
}

// Builds the palette anew from the mirrors on each call and caches nothing, so a caller holding
// one must ask again after a colour changes. The two branches fill the same fields from separate
// mirrors; a field added to one only would keep its default in the other scheme.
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
    // The light scheme's mirrors carry no scheme in their names: panelOpacity is the counterpart
    // of quickPasteDarkPanelOpacity.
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

// Reads the desktop's scheme at the moment of the call, so a theme switch shows up only when
// someone calls again, as observeCalculatorAppearance arranges for the notebook.
QuickPasteAppearancePalette AppModel::quickPasteEffectiveAppearancePalette() const {
  return quickPasteAppearancePalette(quickPasteResolvedAppearanceColorScheme(desktopColorScheme()));
}

namespace {

// Where one hand-set colour lives: the mirror and the row field of each scheme.
struct ManualColorFields {
  // Pointers to members rather than references: the table is shared and static, and a mirror is
  // reached only once a model is applied with this->*.
  Published<QString> AppModel::*light;
  Published<QString> AppModel::*dark;
  std::function<void(AppSettings&, bool dark, const QString&)> write;
};

// One name serves both as the model's mirror and as the field of AppSettings, so the two must stay
// spelled alike. The lambda captures nothing and writes one scheme's field, leaving the other's as
// it was.
#define OLVU_MANUAL_COLOR(lightName, darkName)                                                     \
  ManualColorFields {                                                                              \
    &AppModel::lightName, &AppModel::darkName,                                                     \
        [](AppSettings& row, bool dark, const QString& hex) {                                      \
          if (dark)                                                                                \
            row.darkName = hex;                                                                    \
          else                                                                                     \
            row.lightName = hex;                                                                   \
        }                                                                                          \
  }
// The entries must stand in the order of the control's numeric values, because the value is the
// index. The table is built on the first call and lives until the process ends, which lets
// setQuickPasteManualColor keep pointers to its entries in callbacks that run later.
const ManualColorFields& manualColorFields(QuickPasteManualColorControl control) {
  static const std::array<ManualColorFields, 8> fields{{
      OLVU_MANUAL_COLOR(quickPastePanelBgColor, quickPasteDarkPanelBgColor),
      OLVU_MANUAL_COLOR(quickPasteSearchForegroundColor, quickPasteDarkSearchForegroundColor),
      OLVU_MANUAL_COLOR(quickPasteCardTopBarColor, quickPasteDarkCardTopBarColor),
      OLVU_MANUAL_COLOR(quickPasteCardSelectedTopBarColor, quickPasteDarkCardSelectedTopBarColor),
      OLVU_MANUAL_COLOR(quickPasteCategoryActiveColor, quickPasteDarkCategoryActiveColor),
      OLVU_MANUAL_COLOR(quickPasteCategoryForegroundColor, quickPasteDarkCategoryForegroundColor),
      OLVU_MANUAL_COLOR(quickPasteCategorySelectedForegroundColor,
                        quickPasteDarkCategorySelectedForegroundColor),
      // The preview background goes with the panel background.
      OLVU_MANUAL_COLOR(quickPastePreviewBgColor, quickPasteDarkPreviewBgColor),
  }};
  // The index is used as given: a control must have a value from 0 to 7, so a new one needs its
  // entry here.
  return fields[size_t(control)];
}
#undef OLVU_MANUAL_COLOR

} // namespace

// Shows the new mode at once and saves it afterwards; a failed save takes it back.
void AppModel::setQuickPasteColorMode(QuickPasteColorMode mode) {
  if (mode == quickPasteColorMode()) return;
  const QuickPasteColorMode previous = quickPasteColorMode();
  quickPasteColorMode.set(mode);
  // Without a store context there is no row to write, and the mode lives in the mirror alone.
  if (!context_) return;
  changeSettingsRow([mode](AppSettings& row) { row.setQuickPasteColorMode(mode); },
                    [this, mode, previous](bool saved, const AppSettings&) {
                      settingsSaveFailed.set(!saved);
                      // Goes back only while the mirror still holds the mode this save was for. If
                      // the mode went from A to B and then to C before B's save failed, the mirror
                      // holds C and the late failure leaves it.
                      if (!saved && quickPasteColorMode() == mode)
                        quickPasteColorMode.set(previous);
                    });
}

// False means only that the text is no colour, and then nothing has changed. True means the colour
// is shown, not that it is stored: the result of the save arrives later through
// settingsSaveFailed.
bool AppModel::setQuickPasteManualColor(QuickPasteManualColorControl control, ColorScheme scheme,
                                        const QString& text) {
  const std::optional<QString> hex = QuickPasteManualColors::normalizedHex(text);
  if (!hex) return false;
  const bool dark = scheme == ColorScheme::Dark;
  QList<const ManualColorFields*> targets{&manualColorFields(control)};
  // Entry 7 is the preview background. With it the list has two targets, and the mirrors, the row
  // change and the rollback all run through the same list.
  if (control == QuickPasteManualColorControl::PanelBackground)
    targets.append(&manualColorFields(QuickPasteManualColorControl(7)));
  QList<QString> previous;
  for (const ManualColorFields* f : targets) {
    Published<QString>& mirror = this->*(dark ? f->dark : f->light);
    // Taken before the mirror is set, and in the order of targets, so that previous[i] belongs to
    // targets[i] in the rollback.
    previous.append(mirror());
    mirror.set(*hex);
  }
  if (!context_) return true;
  // Both colours go into one row change, so they are saved or refused together. The callbacks hold
  // copies of the list and the hex, as the locals may be gone when they run.
  changeSettingsRow(
      [targets, dark, value = *hex](AppSettings& row) {
        for (const ManualColorFields* f : targets)
          f->write(row, dark, value);
      },
      [this, targets, dark, value = *hex, previous](bool saved, const AppSettings&) {
        // Set on success too, which clears the mark an earlier failure left.
        settingsSaveFailed.set(!saved);
        if (saved) return;
        for (qsizetype i = 0; i < targets.size(); ++i) {
          Published<QString>& mirror = this->*(dark ? targets[i]->dark : targets[i]->light);
          // Checked for each colour by itself. Say panel and preview were A and B and both became
          // C: if the preview has since become D, a failed save returns the panel to A and leaves
          // the preview at D.
          if (mirror() == value) mirror.set(previous[i]);
        }
      });
  return true;
}

// Reduces the QuickPaste palette to what the notebook needs: the selected card's top bar becomes
// the accent and the search text's colour the foreground.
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

// Hands over the whole appearance each time, so it can be called for any change without knowing
// which one it was.
void AppModel::refreshCalculatorAppearance() {
  feature<NotebookFeature>()->calculatorPanelController().setAppearance(calculatorAppearance());
}

// The mirrors observed here must match what calculatorAppearance reads. A further palette colour
// used there needs both its light and dark mirror added, or its change would wait for some other
// refresh.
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
    // With the model as context object, Qt drops these connections when it is destroyed, so the
    // lambda's captured pointer is not used after that.
    connect(env_.panelWindowSystem, &PanelWindowSystem::compositingChanged, this, refresh);
    connect(env_.panelWindowSystem, &PanelWindowSystem::accessibilityPreferencesChanged, this,
            refresh);
  }
  // A light/dark switch of the desktop theme reaches every window as a new application palette.
  connect(&feature<NotebookFeature>()->calculatorPanelController().panel(),
          &CalculatorWindowPanel::desktopPaletteChanged, this, refresh);
  // Applies the present state without waiting for a first change.
  refreshCalculatorAppearance();
}

} // namespace olvu
