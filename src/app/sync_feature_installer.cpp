/*
 * Fills the sync feature's host with callbacks into the app and hands it over in one move at the
 * end. The callbacks hold the model by reference, so it must outlive them, and they look its
 * features up at each call, so a feature that is absent then is simply skipped.
 */
#include "app/sync_feature_installer.h"

#include "app/app_model.h"
#include "app/live_store_switch.h"
#include "app/settings_row_writer.h"
#include "features/history/clipboard_history_feature.h"
#include "features/stack/stack_list.h"
#include "features/sync/sync_feature.h"
#include "foundation/app_localization.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

namespace olvu {

namespace {
constexpr std::chrono::milliseconds kListRefreshDelay{120};
} // namespace

void installSyncFeature(AppModel& model, SyncFeature& sync) {
  SyncFeature::Host host;
  host.localized = [&model](const QString& key) { return model.localizedString(key); };
  host.formatted = [&model](const QString& key, const QString& argument) {
    return AppLocalization::formattedString(key, model.interfaceLanguagePreference(), {argument});
  };
  // Other devices may have changed what the lists show.
  host.refreshAfterImport = [&model] {
    // The stack is reconciled first and on its own, so it is brought up to date even when there is
    // no QuickPaste data.
    if (auto* history = model.feature<ClipboardHistoryFeature>())
      if (StackList* stack = history->stack()) stack->reconcile();
    auto* data = model.feature<QuickPasteDataFeature>();
    if (!data) return;
    // The categories are reloaded before the collections' refresh is scheduled.
    if (QuickPasteCustomCategories* categories = data->customCategories())
      categories->reloadQuickPasteCustomCategories();
    data->scheduleVisibleQuickPasteCollectionsRefresh(false, kListRefreshDelay);
  };
  host.storeChoice = [&model](SyncProvider provider) {
    // The provider is captured by value, so the edit does not depend on this callback's argument
    // staying alive.
    model.settingsRow().changeSettingsRow(
        [provider](AppSettings& row) { row.setSyncProvider(provider); });
  };
  host.switchStore = [&model](SyncProvider to, SyncProvider from) {
    model.storeSwitch().perform(to, from);
  };
  sync.setHost(std::move(host));
}

} // namespace olvu
