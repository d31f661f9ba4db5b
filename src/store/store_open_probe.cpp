/*
 * Tries each existing managed store by opening a container on it alone, choosing the kind of
 * container by comparing the path with the environment's legacy and settings paths. The list of
 * stores to move aside is built on those results, so each request opens the stores anew and keeps
 * nothing between calls.
 */
#include "store/store_open_probe.h"

#include "store/store_environment.h"
#include "store/store_locations.h"
#include "store/store_schema.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace olvu::StoreOpenProbe {
namespace {

bool opens(const Expected<std::shared_ptr<persistence::ModelContainer>>& container) {
  return container.has_value();
}

// The legacy store is only ever read through a copy; probing it the same way keeps it whole.
bool legacyOpens(const QString& legacy) {
  // Outlives the temporary container in the return statement, so the copy is closed before its
  // folder is deleted.
  QTemporaryDir work;
  if (!work.isValid()) return false;
  const QString copy = work.filePath(QStringLiteral("legacy.store"));
  if (!QFile::copy(legacy, copy)) return false;
  const QString wal = legacy + QStringLiteral("-wal");
  // Committed changes may still sit only in the write-ahead log, and SQLite looks for it under the
  // database's name plus "-wal". A log that cannot be copied counts as a failure to open.
  if (QFileInfo::exists(wal) && !QFile::copy(wal, copy + QStringLiteral("-wal"))) return false;
  return opens(StoreSchema::makeLegacyContainer(copy));
}

bool storeOpens(const StoreEnvironment& environment, const QString& store) {
  if (store == StoreLocations::legacyStore(environment)) return legacyOpens(store);
  if (store == StoreLocations::settingsStore(environment)) {
    return opens(persistence::ModelContainer::open(StoreSchema::fullSchema(),
                                                   {StoreSchema::settingsConfiguration(store)}));
  }
  return opens(StoreSchema::makeDataContainer(store));
}

} // namespace

QStringList storesThatFailToOpen(const StoreEnvironment& environment) {
  QStringList failing;
  for (const QString& store : StoreLocations::managedStores(environment)) {
    if (QFileInfo::exists(store) && !storeOpens(environment, store)) failing << store;
  }
  return failing;
}

QStringList storesToMoveAside(const StoreEnvironment& environment) {
  QStringList moving = storesThatFailToOpen(environment);
  if (moving.isEmpty()) return StoreLocations::managedStores(environment);
  const QString legacy = StoreLocations::legacyStore(environment);
  const auto stays = [&](const QString& store) {
    return QFileInfo::exists(store) && !moving.contains(store);
  };
  // If the settings store is damaged, the local store is absent and the legacy store opens, the
  // list grows from settings to legacy, settings. A local store that opens would leave the legacy
  // store in place.
  if (!moving.contains(legacy) && QFileInfo::exists(legacy) &&
      !stays(StoreLocations::settingsStore(environment)) &&
      !stays(StoreLocations::dataStore(environment, SyncDataStoreMode::Local))) {
    moving.prepend(legacy);
  }
  return moving;
}

} // namespace olvu::StoreOpenProbe
