/*
 * Builds store paths by joining fixed names to folders taken from the environment. It does not
 * touch the disk, so a returned path says nothing about whether the file exists. With the debug
 * identifier and "/a" as Application Support, settingsStore gives
 * "/a/OlvuDebug/OlvuStores/settings.store".
 */
#include "store/store_locations.h"

#include "store/store_environment.h"

namespace olvu::StoreLocations {
namespace {
QString in(const QString& folder, const char* name) {
  return folder + QLatin1Char('/') + QLatin1String(name);
}
} // namespace

QString baseFolder(const StoreEnvironment& environment) {
  if (environment.bundleIdentifier == QLatin1String(kDebugBundleIdentifier)) {
    return in(environment.applicationSupport, kDebugFolderName);
  }
  return environment.applicationSupport;
}

QString storesFolder(const StoreEnvironment& environment) {
  return in(baseFolder(environment), kStoresFolderName);
}

QString settingsStore(const StoreEnvironment& environment) {
  return in(storesFolder(environment), kSettingsStoreName);
}

QString legacyStore(const StoreEnvironment& environment) {
  // Sits in the base folder, beside the stores folder and not inside it.
  return in(baseFolder(environment), kLegacyStoreName);
}

QString resetMarker(const StoreEnvironment& environment) {
  return in(storesFolder(environment), kResetMarkerName);
}

QString dataStore(const StoreEnvironment& environment, SyncDataStoreMode mode) {
  return in(storesFolder(environment),
            mode == SyncDataStoreMode::Cloud ? kCloudStoreName : kLocalStoreName);
}

QString clipboardDataStore(const StoreEnvironment& environment, SyncProvider provider) {
  // Only this function looks at runningTests; dataStore returns the cloud path whenever Cloud is
  // passed.
  const bool cloud = provider == SyncProvider::ICloud && !environment.runningTests;
  return dataStore(environment, cloud ? SyncDataStoreMode::Cloud : SyncDataStoreMode::Local);
}

QStringList managedStores(const StoreEnvironment& environment) {
  return {legacyStore(environment), settingsStore(environment),
          dataStore(environment, SyncDataStoreMode::Local),
          dataStore(environment, SyncDataStoreMode::Cloud)};
}

QString pinyinCacheBeside(const QString& storePath) {
  // Appended to the whole file name, as in "clipboard-local.store-pinyin".
  return storePath + QStringLiteral("-pinyin");
}

} // namespace olvu::StoreLocations
