#include "store/store_artifacts.h"

#include "foundation/app_paths.h"
#include "platform/system_log.h"
#include "store/store_environment.h"
#include "store/store_locations.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace olvu::StoreArtifacts {
namespace {

const QString kLogCategory = QStringLiteral("store");

QStringList sideFilesFirst(const QString& storePath) {
  return {storePath + QStringLiteral("-wal"), storePath + QStringLiteral("-shm"), storePath};
}

bool exists(const QString& path) {
  return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

QStringList deleteStoreArtifacts(const QString& storePath) {
  QStringList failed;
  for (const QString& path : sideFilesFirst(storePath)) {
    if (!exists(path)) continue;
    QFile file(path);
    if (!file.remove()) {
      SystemLog::error(
          kLogCategory,
          QStringLiteral("Failed to remove store file %1: %2").arg(path, file.errorString()));
      return {path};
    }
  }
  return {};
}

bool managedStoreArtifactsExist(const StoreEnvironment& environment) {
  for (const QString& store : StoreLocations::managedStores(environment)) {
    const QStringList paths{store, store + QStringLiteral("-shm"), store + QStringLiteral("-wal")};
    for (const QString& path : paths) {
      if (exists(path)) return true;
    }
  }
  return false;
}

QStringList removeAllManagedStores(const StoreEnvironment& environment) {
  const bool legacyMigrated =
      exists(StoreLocations::settingsStore(environment)) ||
      exists(StoreLocations::dataStore(environment, SyncDataStoreMode::Local));
  for (const QString& store : StoreLocations::managedStores(environment)) {
    if (store == StoreLocations::legacyStore(environment) && !legacyMigrated) continue;
    if (QStringList failed = deleteStoreArtifacts(store); !failed.isEmpty()) return failed;
  }
  return {};
}

Expected<void> ensureStoreDirectoryExists(const StoreEnvironment& environment) {
  const QString folder = StoreLocations::storesFolder(environment);
  if (!AppPaths::ensurePrivateFolder(folder)) {
    return std::unexpected(Error::file(
        kFileWriteUnknown, QStringLiteral("The folder %1 could not be created.").arg(folder)));
  }
  return {};
}

Expected<void> requestManagedStoreResetOnNextLaunch(const StoreEnvironment& environment) {
  if (auto ensured = ensureStoreDirectoryExists(environment); !ensured) return ensured;
  QSaveFile marker(StoreLocations::resetMarker(environment));
  if (!marker.open(QIODevice::WriteOnly) || marker.write("reset\n") != 6 || !marker.commit()) {
    return std::unexpected(Error::file(kFileWriteUnknown, marker.errorString()));
  }
  return {};
}

ResetOutcome applyPendingManagedStoreResetIfNeeded(const StoreEnvironment& environment,
                                                   QString* failedPath) {
  const QString marker = StoreLocations::resetMarker(environment);
  if (!exists(marker)) return ResetOutcome::NotRequested;
  if (const QStringList failed = removeAllManagedStores(environment); !failed.isEmpty()) {
    SystemLog::error(kLogCategory,
                     QStringLiteral("Store reset incomplete; it runs again next launch"));
    if (failedPath) *failedPath = failed.front();
    return ResetOutcome::Incomplete;
  }
  if (!QFile::remove(marker)) {
    SystemLog::warning(kLogCategory, QStringLiteral("Failed to remove the store reset marker"));
  }
  return ResetOutcome::Applied;
}

} // namespace olvu::StoreArtifacts
