/*
 * Reads the colours of a scheme from the settings mirrors into a palette, and stores the colour
 * mode and hand-set colours. A change goes to the mirror first, so that what observes it redraws
 * at once, and then to the settings row through the write function; a failed write puts the old
 * value back. The mirrors the notebook draws from are observed as well, and a change in one of
 * them leads through calculatorAppearance() to the notebook's panel. Without a model context a
 * change stays in the mirrors.
 */
#include "quickpaste/feature/quick_paste_appearance_colors.h"

#include "features/notebook/calculator_appearance.h"

#include "features/notebook/calculator_window_panel.h"
#include "features/notebook/notebook_feature.h"
#include "lifecycle/app_context.h"
#include "platform/panel_window_system.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "ui/desktop_color_scheme.h"

namespace olvu {

QuickPasteAppearanceColors::QuickPasteAppearanceColors(AppContext& context,
                                                       PanelWindowSystem* windows,
                                                       WriteSettingsRow writeSettingsRow)
    : context_(context), windows_(windows), writeSettingsRow_(std::move(writeSettingsRow)) {}

ColorScheme QuickPasteAppearanceColors::resolvedColorScheme(ColorScheme systemColorScheme) const {
  return quickPasteResolvedAppearanceColorScheme(context_.settings().quickPasteColorMode(),
                                                 systemColorScheme);
}

// Copies the fields of one scheme, whichever is in force, so a caller can ask for the palette of
// the other one too. The light panel opacity comes from panelOpacity(), whose name has no prefix
// like the rest. A new palette field needs a line in both branches, else one scheme keeps the
// field's default.
QuickPasteAppearancePalette QuickPasteAppearanceColors::palette(ColorScheme scheme) const {
  const SettingsMirrors& m = context_.settings();
  // As the settings hold them: the settings load already replaced empty or outdated colours.
  QuickPasteAppearancePalette palette;
  palette.colorScheme = scheme;
  if (scheme == ColorScheme::Dark) {
    palette.panelOpacity = m.quickPasteDarkPanelOpacity();
    palette.panelTintHex = m.quickPasteDarkPanelBgColor();
    palette.panelTintOpacity = m.quickPasteDarkPanelTintOpacity();
    palette.previewBgHex = m.quickPasteDarkPreviewBgColor();
    palette.cardTopBarHex = m.quickPasteDarkCardTopBarColor();
    palette.cardSelectedTopBarHex = m.quickPasteDarkCardSelectedTopBarColor();
    palette.categoryActiveHex = m.quickPasteDarkCategoryActiveColor();
    palette.categoryForegroundHex = m.quickPasteDarkCategoryForegroundColor();
    palette.categorySelectedForegroundHex = m.quickPasteDarkCategorySelectedForegroundColor();
    palette.searchForegroundHex = m.quickPasteDarkSearchForegroundColor();
    palette.toolbarIconHex = m.quickPasteDarkToolbarIconColor();
    palette.toolbarIconBackgroundHex = m.quickPasteDarkToolbarIconBackgroundColor();
  } else {
    palette.panelOpacity = m.panelOpacity();
    palette.panelTintHex = m.quickPastePanelBgColor();
    palette.panelTintOpacity = m.quickPastePanelTintOpacity();
    palette.previewBgHex = m.quickPastePreviewBgColor();
    palette.cardTopBarHex = m.quickPasteCardTopBarColor();
    palette.cardSelectedTopBarHex = m.quickPasteCardSelectedTopBarColor();
    palette.categoryActiveHex = m.quickPasteCategoryActiveColor();
    palette.categoryForegroundHex = m.quickPasteCategoryForegroundColor();
    palette.categorySelectedForegroundHex = m.quickPasteCategorySelectedForegroundColor();
    palette.searchForegroundHex = m.quickPasteSearchForegroundColor();
    palette.toolbarIconHex = m.quickPasteToolbarIconColor();
    palette.toolbarIconBackgroundHex = m.quickPasteToolbarIconBackgroundColor();
  }
  return palette;
}

// The desktop's scheme is asked for at each call and nothing is kept, so a caller sees a theme
// switch by calling again.
QuickPasteAppearancePalette QuickPasteAppearanceColors::effectivePalette() const {
  return palette(resolvedColorScheme(desktopColorScheme()));
}

namespace {

// Where one hand-set colour lives: the mirror and the row field of each scheme.
struct ManualColorFields {
  // Pointers to members rather than references: the table is static and is applied to whichever
  // mirrors the caller holds.
  Published<QString> SettingsMirrors::*light;
  Published<QString> SettingsMirrors::*dark;
  std::function<void(AppSettings&, bool dark, const QString&)> write;
};

// Makes one table entry from the two field names. It relies on the mirror and the settings row
// naming the colour alike; the lambda captures nothing, so it can run on another thread with just
// the row it is given.
#define OLVU_MANUAL_COLOR(lightName, darkName)                                                     \
  ManualColorFields {                                                                              \
    &SettingsMirrors::lightName, &SettingsMirrors::darkName,                                       \
        [](AppSettings& row, bool dark, const QString& hex) {                                      \
          if (dark)                                                                                \
            row.darkName = hex;                                                                    \
          else                                                                                     \
            row.lightName = hex;                                                                   \
        }                                                                                          \
  }
// The control's numeric value is the index, so the entries must stand in the order of the enum's
// values, and a value beyond 7 would read past the array. The table is static, which lets
// setManualColor() keep pointers to its entries in callbacks that run later.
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
  return fields[size_t(control)];
}
#undef OLVU_MANUAL_COLOR

} // namespace

// The mirror changes before the write is asked for. The same mode again returns early, so neither
// the observers nor the row are touched.
void QuickPasteAppearanceColors::setColorMode(QuickPasteColorMode mode) {
  SettingsMirrors& m = context_.settings();
  if (mode == m.quickPasteColorMode()) return;
  const QuickPasteColorMode previous = m.quickPasteColorMode();
  m.quickPasteColorMode.set(mode);
  if (!context_.modelContext()) return;
  writeSettingsRow_([mode](AppSettings& row) { row.setQuickPasteColorMode(mode); },
                    [&m, mode, previous](bool saved) {
                      // The old mode comes back only if the mirror still holds the mode this write
                      // was for. If the user has chosen another mode meanwhile, a late failure of
                      // the first write leaves that newer choice alone.
                      if (!saved && m.quickPasteColorMode() == mode)
                        m.quickPasteColorMode.set(previous);
                    });
}

// Returns true once the text is accepted, not once it is stored: the write reports later, and its
// failure shows as the mirror going back to the old colour. The text is normalized first, and a
// refused text leaves mirrors and row untouched.
bool QuickPasteAppearanceColors::setManualColor(QuickPasteManualColorControl control,
                                                ColorScheme scheme, const QString& text) {
  SettingsMirrors& m = context_.settings();
  const std::optional<QString> hex = QuickPasteManualColors::normalizedHex(text);
  if (!hex) return false;
  const bool dark = scheme == ColorScheme::Dark;
  // The panel background brings a second target, entry 7 of the table, the preview background.
  // Both then go through the same loops and are written in one change of the row.
  QList<const ManualColorFields*> targets{&manualColorFields(control)};
  if (control == QuickPasteManualColorControl::PanelBackground)
    targets.append(&manualColorFields(QuickPasteManualColorControl(7)));
  // Filled in the order of targets, so that previous[i] is the old colour of targets[i] when a
  // failed write is undone.
  QList<QString> previous;
  for (const ManualColorFields* f : targets) {
    Published<QString>& mirror = m.*(dark ? f->dark : f->light);
    previous.append(mirror());
    mirror.set(*hex);
  }
  if (!context_.modelContext()) return true;
  // The change runs off the GUI thread, so it gets the colour by value and touches the row alone;
  // the mirrors are left to the second callback.
  writeSettingsRow_(
      [targets, dark, value = *hex](AppSettings& row) {
        for (const ManualColorFields* f : targets)
          f->write(row, dark, value);
      },
      [&m, targets, dark, value = *hex, previous](bool saved) {
        if (saved) return;
        for (qsizetype i = 0; i < targets.size(); ++i) {
          Published<QString>& mirror = m.*(dark ? targets[i]->dark : targets[i]->light);
          // Checked per colour: if the preview background was changed again while the write ran,
          // it keeps the newer value and the panel background still goes back.
          if (mirror() == value) mirror.set(previous[i]);
        }
      });
  return true;
}

// Maps the palette in force to the notebook's fewer colours: the selected card's top bar serves as
// accent and the search text colour as foreground. A palette field newly used here also needs an
// observer in observeCalculatorAppearance(), or the notebook would keep the old value until
// something else refreshes it.
CalculatorAppearance QuickPasteAppearanceColors::calculatorAppearance() const {
  const QuickPasteAppearancePalette palette = effectivePalette();
  PanelWindowSystem* windows = windows_;
  CalculatorAppearance appearance;
  appearance.scheme = palette.colorScheme;
  appearance.panelOpacity = palette.panelOpacity;
  appearance.panelTintHex = palette.panelTintHex;
  appearance.accentHex = palette.cardSelectedTopBarHex;
  appearance.foregroundHex = palette.searchForegroundHex;
  if (windows) {
    appearance.glass.composited = windows->isCompositing();
    appearance.glass.reduceTransparency = windows->prefersReducedTransparency();
  } else {
    // Nothing tells whether a compositor runs: the opaque form is right on every desktop.
    appearance.glass.composited = false;
  }
  return appearance;
}

// Works out the whole appearance anew each time instead of patching the changed colour. The
// notebook feature must be registered by then, as its pointer is used unchecked.
void QuickPasteAppearanceColors::refreshCalculatorAppearance() {
  context_.feature<NotebookFeature>()->calculatorPanelController().setAppearance(
      calculatorAppearance());
}

// Call once at start-up, when the notebook feature exists; a second call would connect the signals
// again. Both schemes are observed whichever is in force, so no observer has to be moved when the
// scheme changes.
void QuickPasteAppearanceColors::observeCalculatorAppearance() {
  // Every colour the notebook draws from, either scheme, and what picks the scheme.
  const auto refresh = [this] { refreshCalculatorAppearance(); };
  SettingsMirrors& m = context_.settings();
  m.quickPasteColorMode.observe(this, refresh);
  m.panelOpacity.observe(this, refresh);
  m.quickPasteDarkPanelOpacity.observe(this, refresh);
  m.quickPastePanelBgColor.observe(this, refresh);
  m.quickPasteDarkPanelBgColor.observe(this, refresh);
  m.quickPasteCardSelectedTopBarColor.observe(this, refresh);
  m.quickPasteDarkCardSelectedTopBarColor.observe(this, refresh);
  m.quickPasteSearchForegroundColor.observe(this, refresh);
  m.quickPasteDarkSearchForegroundColor.observe(this, refresh);
  if (PanelWindowSystem* windows = windows_) {
    connect(windows, &PanelWindowSystem::compositingChanged, this, refresh);
    connect(windows, &PanelWindowSystem::accessibilityPreferencesChanged, this, refresh);
  }
  // A light/dark switch of the desktop theme reaches every window as a new application palette.
  connect(&context_.feature<NotebookFeature>()->calculatorPanelController().panel(),
          &CalculatorWindowPanel::desktopPaletteChanged, this, refresh);
  // Gives the notebook the present palette now, without waiting for a first change.
  refreshCalculatorAppearance();
}

} // namespace olvu
