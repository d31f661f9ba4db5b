#pragma once

#include "model/sync_provider.h"

#include <optional>

namespace olvu {

struct StoreEnvironment;

// The two sync-provider preferences: the provider the user chose (desired) and the one the
// open store uses (active). Each is written under its key and under the older twin key
// ("cloud" for iCloud there), and read from the key first.
namespace SyncPreferences {

inline constexpr const char* kDesiredProviderKey = "olvu.sync.desiredProvider";
inline constexpr const char* kLegacyDesiredModeKey = "olvu.icloud.desiredDataStoreMode";
inline constexpr const char* kActiveProviderKey = "olvu.sync.activeProvider";
inline constexpr const char* kLegacyActiveModeKey = "olvu.icloud.activeDataStoreMode";

// Never absent: "local"/"icloud" under the key, else "cloud" under the older key gives
// iCloud, anything else local. Under the test runner always local.
SyncProvider desiredSyncProvider(const StoreEnvironment& environment);
// Absent when never recorded. A present key decides alone ("local", "icloud", other text:
// absent); otherwise the older key ("local", "cloud").
std::optional<SyncProvider> activeSyncProvider(const StoreEnvironment& environment);
// Under the test runner both write local.
void setDesiredSyncProvider(const StoreEnvironment& environment, SyncProvider provider);
void setActiveSyncProvider(const StoreEnvironment& environment, SyncProvider provider);

} // namespace SyncPreferences
} // namespace olvu
