/*
 * Ties one refresh callback to what can change the QuickPaste palette. One function lists the
 * settings of both schemes; the other calls the callback once, connects it to each listed signal,
 * then watches the panel's visibility. Both settings and state are used by reference, and the
 * context object bounds the connections.
 */
#include "quickpaste/feature/quick_paste_palette_observer.h"

#include "lifecycle/settings_mirrors.h"
#include "quickpaste/data/quick_paste_state.h"

namespace olvu {

// The pointers lead into `settings`, so the list must not be used after it. A palette setting left
// out here would change without a refresh.
QList<PublishedSignal*> quickPastePaletteSources(SettingsMirrors& settings) {
  return {
      &settings.quickPasteColorMode,
      &settings.panelOpacity,
      &settings.quickPasteDarkPanelOpacity,
      &settings.quickPastePanelBgColor,
      &settings.quickPasteDarkPanelBgColor,
      &settings.quickPastePanelTintOpacity,
      &settings.quickPasteDarkPanelTintOpacity,
      &settings.quickPastePreviewBgColor,
      &settings.quickPasteDarkPreviewBgColor,
      &settings.quickPasteCardTopBarColor,
      &settings.quickPasteDarkCardTopBarColor,
      &settings.quickPasteCardSelectedTopBarColor,
      &settings.quickPasteDarkCardSelectedTopBarColor,
      &settings.quickPasteCategoryActiveColor,
      &settings.quickPasteDarkCategoryActiveColor,
      &settings.quickPasteCategoryForegroundColor,
      &settings.quickPasteDarkCategoryForegroundColor,
      &settings.quickPasteCategorySelectedForegroundColor,
      &settings.quickPasteDarkCategorySelectedForegroundColor,
      &settings.quickPasteSearchForegroundColor,
      &settings.quickPasteDarkSearchForegroundColor,
      &settings.quickPasteToolbarIconColor,
      &settings.quickPasteDarkToolbarIconColor,
      &settings.quickPasteToolbarIconBackgroundColor,
      &settings.quickPasteDarkToolbarIconBackgroundColor,
  };
}

// `refresh` must be callable and ready before this is entered, since it runs before the function
// returns.
void observeQuickPastePalette(SettingsMirrors& settings, QuickPasteState& state, QObject* context,
                              std::function<void()> refresh) {
  const QList<PublishedSignal*> sources = quickPastePaletteSources(settings);
  // Each observation calls at once: one call now is enough.
  refresh();
  // Each connection keeps its own copy of `refresh`, and Qt drops it when `context` is destroyed.
  for (PublishedSignal* source : sources)
    QObject::connect(source, &PublishedSignal::changed, context, refresh);
  // The scheme in force follows the desktop's theme, read again at every showing.
  state.panelShown.observe(context, [&state, refresh] {
    // Hiding changes the same value but needs no new palette, so only the change to shown
    // refreshes.
    if (state.panelShown()) refresh();
  });
}

} // namespace olvu
