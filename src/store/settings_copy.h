#pragma once

#include "foundation/error.h"
#include "model/sync_provider.h"

namespace olvu {

struct AppSettings;
namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// The settings row between stores and the provider it records.
namespace SettingsCopy {

// Copies every stored field of `source` onto `target` unchanged (absent values as absent),
// except the fields that belong to this machine or this store: id,
// recentApplicationsShortcut, quickPastePreviewTextSize, the three lock fields and
// fileSearchScopeModeRaw.
void applySettings(const AppSettings& source, AppSettings& target);

// Copies the first settings row of `source` onto the first of `target` (inserting a default
// row there when it has none). A source without a row changes nothing. Does not save.
Expected<void> copySettings(persistence::ModelContext& source, persistence::ModelContext& target);

// Writes `provider` into the container's settings row (created when missing) through a
// context of its own, and saves.
Expected<void> updateStoredSyncPreference(persistence::ModelContainer& container,
                                          SyncProvider provider);

} // namespace SettingsCopy
} // namespace olvu
