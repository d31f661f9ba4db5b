#pragma once

#include "model/raw_enum.h"
#include "model/sync_provider.h"

#include <QString>
#include <QStringList>

namespace olvu {

struct StoreEnvironment;

// Which clipboard store file a container opens.
enum class SyncDataStoreMode { Local, Cloud };
template <> struct RawEnumNames<SyncDataStoreMode> {
  static constexpr std::array names{"local", "cloud"};
};

constexpr SyncDataStoreMode dataStoreMode(SyncProvider provider) {
  return provider == SyncProvider::ICloud ? SyncDataStoreMode::Cloud : SyncDataStoreMode::Local;
}

// Where the stores live. Every path is computed anew from the environment:
//   base      = Application Support (+ "OlvuDebug" for the debug bundle identifier)
//   stores    = base/OlvuStores: settings.store, clipboard-local.store,
//               clipboard-cloud.store and the reset marker
//   legacy    = base/default.store
namespace StoreLocations {

inline constexpr const char* kStoresFolderName = "OlvuStores";
inline constexpr const char* kDebugFolderName = "OlvuDebug";
inline constexpr const char* kSettingsStoreName = "settings.store";
inline constexpr const char* kLocalStoreName = "clipboard-local.store";
inline constexpr const char* kCloudStoreName = "clipboard-cloud.store";
inline constexpr const char* kLegacyStoreName = "default.store";
inline constexpr const char* kResetMarkerName = ".reset-managed-stores-on-next-launch";

QString baseFolder(const StoreEnvironment& environment);
QString storesFolder(const StoreEnvironment& environment);
QString settingsStore(const StoreEnvironment& environment);
QString legacyStore(const StoreEnvironment& environment);
QString resetMarker(const StoreEnvironment& environment);
QString dataStore(const StoreEnvironment& environment, SyncDataStoreMode mode);
// The clipboard store of a provider; always the local one under the test runner.
QString clipboardDataStore(const StoreEnvironment& environment, SyncProvider provider);
// The legacy, settings, local and cloud stores, in that order.
QStringList managedStores(const StoreEnvironment& environment);
// The search's pinyin forms of a store's texts, kept in a file beside it: derived from the
// history, so it goes wherever the store goes (a reset erases it too).
QString pinyinCacheBeside(const QString& storePath);

} // namespace StoreLocations
} // namespace olvu
