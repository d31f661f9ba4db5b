/*
 * Deletes, moves aside and resets the files of the managed stores on disk, without opening a
 * database. A store is handled as a set: its own file, the -wal and -shm files and the pinyin
 * cache beside it, in one order shared by deletion and moving. A reset takes two steps: the
 * request only leaves a marker file, and a later call finds the marker, deletes the stores and
 * then removes it. Deletion stops at the first file that fails, while a failed move is rolled
 * back.
 */
#include "store/store_artifacts.h"

#include "foundation/app_paths.h"
#include "foundation/clock.h"
#include "platform/system_log.h"
#include "store/store_environment.h"
#include "store/store_locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace olvu::StoreArtifacts {
namespace {

const QString kLogCategory = QStringLiteral("store");

// Each file's journal before the file; the pinyin cache after the store (it holds the
// history's texts in another form, so an erased store takes it along).
QStringList sideFilesFirst(const QString& storePath) {
  const QString pinyin = StoreLocations::pinyinCacheBeside(storePath);
  return {storePath + QStringLiteral("-wal"),
          storePath + QStringLiteral("-shm"),
          storePath,
          pinyin + QStringLiteral("-journal"),
          pinyin + QStringLiteral("-wal"),
          pinyin + QStringLiteral("-shm"),
          pinyin};
}

// QFileInfo::exists follows links and is false for one whose destination is gone, so the link
// itself is tested too; otherwise a dangling link would be passed over.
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
      // Stopping here keeps the store file in place when its log could not be removed. The list
      // therefore holds at most one path, and a repeated call skips what is already gone.
      return {path};
    }
  }
  return {};
}

bool managedStoreArtifactsExist(const StoreEnvironment& environment) {
  for (const QString& store : StoreLocations::managedStores(environment)) {
    // The pinyin cache is not looked at, so a cache left on its own does not count as an existing
    // store.
    const QStringList paths{store, store + QStringLiteral("-shm"), store + QStringLiteral("-wal")};
    for (const QString& path : paths) {
      if (exists(path)) return true;
    }
  }
  return false;
}

QStringList removeAllManagedStores(const StoreEnvironment& environment) {
  // Worked out before the loop, whose deletions could remove the very files tested here.
  const bool legacyMigrated =
      exists(StoreLocations::settingsStore(environment)) ||
      exists(StoreLocations::dataStore(environment, SyncDataStoreMode::Local));
  for (const QString& store : StoreLocations::managedStores(environment)) {
    if (store == StoreLocations::legacyStore(environment) && !legacyMigrated) continue;
    if (QStringList failed = deleteStoreArtifacts(store); !failed.isEmpty()) return failed;
  }
  return {};
}

Expected<QString> moveManagedStoresAside(const StoreEnvironment& environment,
                                         const QStringList& stores) {
  const QString stamp =
      environment.clock->now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = StoreLocations::baseFolder(environment) + QLatin1Char('/') +
                       QString::fromLatin1(StoreLocations::kStoresFolderName) +
                       QStringLiteral("-moved-aside-") + stamp;
  QString folder = base;
  // A second move within the same second finds the name taken and gets the suffix -2, the next one
  // -3.
  for (int n = 2; exists(folder); ++n)
    folder = base + QLatin1Char('-') + QString::number(n);
  if (!AppPaths::ensurePrivateFolder(folder)) {
    return std::unexpected(Error::file(
        kFileWriteUnknown, QStringLiteral("The folder %1 could not be created.").arg(folder)));
  }
  QList<QPair<QString, QString>> moved;
  for (const QString& store : StoreLocations::managedStores(environment)) {
    // Walks the managed stores and picks those asked for, so a path in `stores` that is not a
    // managed store is ignored.
    if (!stores.contains(store)) continue;
    for (const QString& path : sideFilesFirst(store)) {
      if (!exists(path)) continue;
      const QString target = folder + QLatin1Char('/') + QFileInfo(path).fileName();
      // QFile::rename does not overwrite: a file of the same name already in the folder makes it
      // fail and leads to the rollback below.
      if (QFile::rename(path, target)) {
        moved.append({path, target});
        continue;
      }
      // A store moved without its log (or the other way round) would lose rows: put back
      // what was moved and leave the stores as they were.
      SystemLog::error(kLogCategory,
                       QStringLiteral("Failed to move store file %1 aside").arg(path));
      // Undone in reverse, so each store file returns before its -shm and -wal. The rmdir that
      // follows removes only an empty folder, so a file that could not be put back is not lost
      // with it.
      for (auto it = moved.crbegin(); it != moved.crend(); ++it)
        QFile::rename(it->second, it->first);
      QDir().rmdir(folder);
      return std::unexpected(Error::file(
          kFileWriteUnknown, QStringLiteral("The store file %1 could not be moved.").arg(path)));
    }
  }
  SystemLog::info(kLogCategory, QStringLiteral("Stores moved aside to %1").arg(folder));
  return folder;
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
  // QSaveFile puts the marker in place only on commit, so a failed write leaves no half-written
  // one. The 6 is the length of the text, five letters and the line break; the later check looks
  // only at whether the marker exists.
  if (!marker.open(QIODevice::WriteOnly) || marker.write("reset\n") != 6 || !marker.commit()) {
    return std::unexpected(Error::file(kFileWriteUnknown, marker.errorString()));
  }
  return {};
}

ResetOutcome applyPendingManagedStoreResetIfNeeded(const StoreEnvironment& environment,
                                                   QString* failedPath) {
  const QString marker = StoreLocations::resetMarker(environment);
  if (!exists(marker)) return ResetOutcome::NotRequested;
  // The marker is still there while the stores are deleted and goes last, so a run that fails or
  // is cut short finds it again at the next launch.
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
