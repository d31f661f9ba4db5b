/*
 * Calls one refresh function whenever something the QuickPaste colours depend on changes.
 * quickPastePaletteSources() names the settings, and observeQuickPastePalette() ties each of them,
 * and the showing of the panel, to the refresh for as long as the context object lives.
 */
#include "app/quick_paste_palette_observer.h"

#include "app/app_model.h"

namespace olvu {

QList<PublishedSignal*> quickPastePaletteSources(AppModel& model) {
  // Both variants are listed whatever the scheme in force, so a new setting needs its light and
  // its dark entry here; one left out would change without a refresh.
  return {
      &model.quickPasteColorMode,
      &model.panelOpacity,
      &model.quickPasteDarkPanelOpacity,
      &model.quickPastePanelBgColor,
      &model.quickPasteDarkPanelBgColor,
      &model.quickPastePanelTintOpacity,
      &model.quickPasteDarkPanelTintOpacity,
      &model.quickPastePreviewBgColor,
      &model.quickPasteDarkPreviewBgColor,
      &model.quickPasteCardTopBarColor,
      &model.quickPasteDarkCardTopBarColor,
      &model.quickPasteCardSelectedTopBarColor,
      &model.quickPasteDarkCardSelectedTopBarColor,
      &model.quickPasteCategoryActiveColor,
      &model.quickPasteDarkCategoryActiveColor,
      &model.quickPasteCategoryForegroundColor,
      &model.quickPasteDarkCategoryForegroundColor,
      &model.quickPasteCategorySelectedForegroundColor,
      &model.quickPasteDarkCategorySelectedForegroundColor,
      &model.quickPasteSearchForegroundColor,
      &model.quickPasteDarkSearchForegroundColor,
      &model.quickPasteToolbarIconColor,
      &model.quickPasteDarkToolbarIconColor,
      &model.quickPasteToolbarIconBackgroundColor,
      &model.quickPasteDarkToolbarIconBackgroundColor,
  };
}

void observeQuickPastePalette(AppModel& model, QObject* context, std::function<void()> refresh) {
  const QList<PublishedSignal*> sources = quickPastePaletteSources(model);
  // Each observation calls at once: one call now is enough.
  refresh();
  // Connecting to changed() brings no first call, so the 25 sources cost one refresh at the start,
  // not 25.
  for (PublishedSignal* source : sources)
    QObject::connect(source, &PublishedSignal::changed, context, refresh);
  // The scheme in force follows the desktop's theme, read again at every showing.
  model.quickPaste().panelShown.observe(context, [&model, refresh] {
    // Hiding the panel changes the flag too, but needs no refresh.
    if (model.quickPaste().panelShown()) refresh();
  });
}

} // namespace olvu
