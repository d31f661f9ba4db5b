/*
 * Stores and reads the desired and the active sync provider as text in environment.syncDefaults.
 * Both setters go through write, which sets the newer and the older key together so that they
 * agree. The getters differ in how they fall back to the older key, and only desiredSyncProvider
 * overrides the stored choice under the test runner.
 */
#include "store/sync_preferences.h"

#include "foundation/preferences.h"
#include "store/store_environment.h"

namespace olvu::SyncPreferences {
namespace {

void write(const StoreEnvironment& environment, const char* key, const char* legacyKey,
           SyncProvider provider) {
  const bool cloud = provider == SyncProvider::ICloud && !environment.runningTests;
  environment.syncDefaults->set(QString::fromLatin1(key), cloud ? "icloud" : "local");
  environment.syncDefaults->set(QString::fromLatin1(legacyKey), cloud ? "cloud" : "local");
}

} // namespace

SyncProvider desiredSyncProvider(const StoreEnvironment& environment) {
  const Preferences& defaults = *environment.syncDefaults;
  SyncProvider provider = SyncProvider::Local;
  // Text here that names no provider falls through to the older key, whereas in activeSyncProvider
  // it ends the lookup with no provider.
  if (auto chosen = enumFromRaw<SyncProvider>(defaults.string(kDesiredProviderKey))) {
    provider = *chosen;
  } else if (defaults.string(kLegacyDesiredModeKey) == QStringLiteral("cloud")) {
    provider = SyncProvider::ICloud;
  }
  return environment.runningTests ? SyncProvider::Local : provider;
}

std::optional<SyncProvider> activeSyncProvider(const StoreEnvironment& environment) {
  const Preferences& defaults = *environment.syncDefaults;
  if (auto text = defaults.string(kActiveProviderKey))
    return enumFromRaw<SyncProvider>(QStringView(*text));
  // Reached only when the newer key gives no string; an older value other than "local" or "cloud"
  // counts as never recorded.
  const auto legacy = defaults.string(kLegacyActiveModeKey);
  if (legacy == QStringLiteral("local")) return SyncProvider::Local;
  if (legacy == QStringLiteral("cloud")) return SyncProvider::ICloud;
  return std::nullopt;
}

void setDesiredSyncProvider(const StoreEnvironment& environment, SyncProvider provider) {
  write(environment, kDesiredProviderKey, kLegacyDesiredModeKey, provider);
}

void setActiveSyncProvider(const StoreEnvironment& environment, SyncProvider provider) {
  write(environment, kActiveProviderKey, kLegacyActiveModeKey, provider);
}

} // namespace olvu::SyncPreferences
