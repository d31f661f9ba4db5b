/*
 * Opens the settings and clipboard stores for a sync provider, after carrying data between the
 * stores where a change of provider calls for it. Launch and live switch prepare differently, then
 * meet in prepareContainer, which chooses a merge from the pair of previous and desired provider.
 * Each merge uses containers of its own and is saved before the final container is opened. The
 * desired provider is what was asked for and the active one is what was last opened, so the active
 * one may be recorded only after an opening succeeds. Errors travel up as Expected values, and
 * some iCloud failures become a local opening with a message.
 */
#include "store/store_bootstrap.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "platform/cloud_mirror.h"
#include "store/settings_copy.h"
#include "store/store_artifacts.h"
#include "store/store_environment.h"
#include "store/store_merge.h"
#include "store/store_schema.h"
#include "store/sync_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>

namespace olvu::StoreBootstrap {
namespace {

// Set by openAtLaunch once the pending reset is through; an incomplete reset returns before that
// and leaves it as it was. A live switch does not touch it. Atomic, so it can be read from another
// thread than the launching one.
std::atomic<bool> g_hadManagedStores{false};

using ContainerPtr = std::shared_ptr<persistence::ModelContainer>;

// Local mode succeeds without looking at the mirror. In cloud mode a null mirror or a failed start
// becomes the error, and the container makers below return it before they open the cloud file.
Expected<void> startMirroringIfCloud(const StoreEnvironment& environment, SyncDataStoreMode mode) {
  if (mode != SyncDataStoreMode::Cloud) return {};
  if (!environment.mirror) {
    return makeError(CloudMirror::kErrorDomain, CloudMirror::kNotAuthenticated,
                     QStringLiteral("No cloud mirror"));
  }
  return environment.mirror->startMirroring(StoreLocations::dataStore(environment, mode));
}

// The active provider is written last. If the container or the stored preference fails, the
// earlier active provider stays on record, so the next attempt sees the same previous provider and
// repeats the merge that belongs to the change.
Expected<Result> opened(const StoreEnvironment& environment, SyncProvider provider) {
  auto container = makeSplitContainer(environment, dataStoreMode(provider));
  if (!container) return std::unexpected(container.error());
  if (auto updated = SettingsCopy::updateStoredSyncPreference(**container, provider); !updated) {
    return std::unexpected(updated.error());
  }
  SyncPreferences::setActiveSyncProvider(environment, provider);
  return Result{*container, provider, provider, std::nullopt};
}

Expected<Result> fallBackToLocal(const StoreEnvironment& environment, const char* format,
                                 const Error& cause) {
  // The desired provider is changed only after the local store has opened. If that fails as well,
  // the wish for iCloud stays recorded; if it succeeds, the next launch finds Local on both sides
  // and merges nothing.
  auto result = opened(environment, SyncProvider::Local);
  if (!result) return result;
  SyncPreferences::setDesiredSyncProvider(environment, SyncProvider::Local);
  result->fallbackMessage =
      AppLocalization::currentFormattedString(QString::fromUtf8(format), {cause.description});
  return result;
}

// A missing source counts as success, since a store may have no side file. QFile::copy does not
// overwrite, so an existing target makes this false.
bool copyIfExists(const QString& from, const QString& to) {
  return !QFileInfo::exists(from) || QFile::copy(from, to);
}

// Moves a finished store into place, replacing nothing: the target paths were checked free.
Expected<void> moveInto(const QString& from, const QString& to) {
  if (!QFile::rename(from, to)) {
    return std::unexpected(
        Error::file(kFileWriteUnknown, QStringLiteral("The store %1 could not be moved into place.")
                                           .arg(QFileInfo(to).fileName())));
  }
  return {};
}

} // namespace

bool hadManagedStoresBeforeCurrentBootstrap() {
  return g_hadManagedStores.load();
}

Expected<ContainerPtr> makeSplitContainer(const StoreEnvironment& environment,
                                          SyncDataStoreMode mode) {
  if (auto mirrored = startMirroringIfCloud(environment, mode); !mirrored) {
    return std::unexpected(mirrored.error());
  }
  return StoreSchema::makeSplitContainer(StoreLocations::settingsStore(environment),
                                         StoreLocations::dataStore(environment, mode));
}

Expected<ContainerPtr> makeDataContainer(const StoreEnvironment& environment,
                                         SyncDataStoreMode mode) {
  if (auto mirrored = startMirroringIfCloud(environment, mode); !mirrored) {
    return std::unexpected(mirrored.error());
  }
  return StoreSchema::makeDataContainer(StoreLocations::dataStore(environment, mode));
}

// Either split store is enough to skip the migration, so a failed run must leave neither of them
// behind. The stores folder has to exist already, because the working folder is created inside it.
Expected<void> migrateLegacyStoreIfNeeded(const StoreEnvironment& environment) {
  const QString legacy = StoreLocations::legacyStore(environment);
  const QString settings = StoreLocations::settingsStore(environment);
  const QString local = StoreLocations::dataStore(environment, SyncDataStoreMode::Local);
  if (!QFileInfo::exists(legacy)) return {};
  if (QFileInfo::exists(settings) || QFileInfo::exists(local)) return {};

  // Working inside the stores folder keeps the final moves on one file system. QTemporaryDir
  // deletes the folder with its contents when it goes out of scope, which cleans up after every
  // early return below.
  QTemporaryDir work(StoreLocations::storesFolder(environment) +
                     QStringLiteral("/.legacy-migration-XXXXXX"));
  if (!work.isValid()) {
    return std::unexpected(Error::file(kFileWriteUnknown, work.errorString()));
  }
  // The migration reads a copy, so the legacy store itself is never opened for writing.
  const QString legacyCopy = work.filePath(QStringLiteral("legacy.store"));
  // Committed rows may still be in the write-ahead log, so copying the store file alone could lose
  // the latest history. The copied log must carry the copy's name plus "-wal" for SQLite to find
  // it. The "-shm" file is left out because SQLite can rebuild it.
  if (!QFile::copy(legacy, legacyCopy) ||
      !copyIfExists(legacy + QStringLiteral("-wal"), legacyCopy + QStringLiteral("-wal"))) {
    return std::unexpected(
        Error::file(kFileReadUnknown, QStringLiteral("The legacy store could not be read.")));
  }
  const QString newSettings =
      work.filePath(QString::fromLatin1(StoreLocations::kSettingsStoreName));
  const QString newLocal = work.filePath(QString::fromLatin1(StoreLocations::kLocalStoreName));
  {
    // The containers and contexts must be gone by the end of this block: the moves below take just
    // the two main store files, and rows still in a log would stay behind in the working folder.
    auto legacyContainer = StoreSchema::makeLegacyContainer(legacyCopy);
    if (!legacyContainer) return std::unexpected(legacyContainer.error());
    auto split = StoreSchema::makeSplitContainer(newSettings, newLocal);
    if (!split) return std::unexpected(split.error());
    auto from = (*legacyContainer)->makeContext();
    if (!from) return std::unexpected(from.error());
    auto to = (*split)->makeContext();
    if (!to) return std::unexpected(to.error());
    // Settings and history go into the same unsaved context and are written by the one save below,
    // so an error in either leaves nothing half copied.
    if (auto copied = SettingsCopy::copySettings(**from, **to); !copied) return copied;
    if (auto merged = StoreMerge::mergeData(**from, **to, true, environment.clock->now());
        !merged) {
      return merged;
    }
    if (auto saved = (*to)->save(); !saved) return saved;
  } // closing the containers folds each write-ahead log into its store file

  // The settings store goes last: its presence marks the migration as done.
  if (auto moved = moveInto(newLocal, local); !moved) return moved;
  if (auto moved = moveInto(newSettings, settings); !moved) {
    // A local store left here would satisfy the guard at the top on the next launch, and the
    // legacy history would then not be migrated.
    QFile::remove(local);
    return moved;
  }
  // openAtLaunch reads both preferences after this, so a fresh migration leads to a plain local
  // opening without another merge.
  SyncPreferences::setDesiredSyncProvider(environment, SyncProvider::Local);
  SyncPreferences::setActiveSyncProvider(environment, SyncProvider::Local);
  return {};
}

Expected<void> mergeData(const StoreEnvironment& environment, SyncDataStoreMode from,
                         SyncDataStoreMode to, bool replaceTarget) {
  // Returning before the target is opened also protects it when replaceTarget is set: with no
  // cloud file, a switch from iCloud to Local keeps the local rows instead of emptying them.
  if (!QFileInfo::exists(StoreLocations::dataStore(environment, from))) return {};
  auto sourceContainer = makeDataContainer(environment, from);
  if (!sourceContainer) return std::unexpected(sourceContainer.error());
  auto targetContainer = makeDataContainer(environment, to);
  if (!targetContainer) return std::unexpected(targetContainer.error());
  auto source = (*sourceContainer)->makeContext();
  if (!source) return std::unexpected(source.error());
  auto target = (*targetContainer)->makeContext();
  if (!target) return std::unexpected(target.error());
  if (auto merged =
          StoreMerge::mergeData(**source, **target, replaceTarget, environment.clock->now());
      !merged) {
    return merged; // the target context is dropped unsaved
  }
  return (*target)->save();
}

// Despite its name this merges the whole clipboard store, through mergeData. The key is set only
// after the merge was saved, so a failure is tried again. A missing local store returns without
// setting the key, so the check is repeated next time.
Expected<void> migrateLocalCustomCategoriesToCloudIfNeeded(const StoreEnvironment& environment) {
  const QString key = QString::fromLatin1(kCategoryMigrationKey);
  if (environment.standardDefaults->string(key) == QStringLiteral("icloud")) return {};
  if (!QFileInfo::exists(StoreLocations::dataStore(environment, SyncDataStoreMode::Local)))
    return {};
  if (auto merged =
          mergeData(environment, SyncDataStoreMode::Local, SyncDataStoreMode::Cloud, false);
      !merged) {
    return merged;
  }
  environment.standardDefaults->set(key, "icloud");
  return {};
}

Expected<Result> prepareContainer(const StoreEnvironment& environment, SyncProvider desired,
                                  SyncProvider previous) {
  using enum SyncProvider;
  // The local store is replaced, not merged into: the merge skips deleted source items, so an item
  // deleted in the cloud store would otherwise live on in the local one. A failure here is
  // returned without a fallback, and the active provider stays iCloud.
  if (desired == Local && previous == ICloud) {
    if (auto merged =
            mergeData(environment, SyncDataStoreMode::Cloud, SyncDataStoreMode::Local, true);
        !merged) {
      return std::unexpected(merged.error());
    }
  } else if (desired == ICloud && previous == ICloud) {
    if (auto migrated = migrateLocalCustomCategoriesToCloudIfNeeded(environment); !migrated) {
      return std::unexpected(migrated.error());
    }
  } else if (desired == ICloud && previous == Local) {
    auto merged = mergeData(environment, SyncDataStoreMode::Local, SyncDataStoreMode::Cloud, false);
    // The local store was only the source and the cloud changes were not saved, so opening the
    // local store still shows the full local history.
    if (!merged) return fallBackToLocal(environment, kMergeFallbackFormat, merged.error());
    if (auto migrated = migrateLocalCustomCategoriesToCloudIfNeeded(environment); !migrated) {
      return std::unexpected(migrated.error());
    }
  }
  auto result = opened(environment, desired);
  // A failed local opening has nothing left to fall back to and is returned as it is; a failed
  // iCloud opening tries the local store.
  if (result || desired == Local) return result;
  return fallBackToLocal(environment, kUnavailableFallbackFormat, result.error());
}

Expected<Result> switchActiveProvider(const StoreEnvironment& environment, SyncProvider provider) {
  if (auto ensured = StoreArtifacts::ensureStoreDirectoryExists(environment); !ensured) {
    return std::unexpected(ensured.error());
  }
  // Forced before the preference is written, so a test run does not record iCloud as desired.
  if (environment.runningTests) provider = SyncProvider::Local;
  // Recorded before the opening, so after an error the request still stands for the next launch,
  // while the active provider read next tells which store was in use until now.
  SyncPreferences::setDesiredSyncProvider(environment, provider);
  const SyncProvider previous =
      SyncPreferences::activeSyncProvider(environment).value_or(SyncProvider::Local);
  return prepareContainer(environment, provider, previous);
}

Expected<Result> openAtLaunch(const StoreEnvironment& environment) {
  QString leftOver;
  if (StoreArtifacts::applyPendingManagedStoreResetIfNeeded(environment, &leftOver) ==
      StoreArtifacts::ResetOutcome::Incomplete) {
    return makeError(QString::fromLatin1(kErrorDomain), kResetIncomplete,
                     QStringLiteral("The store file %1 could not be removed.").arg(leftOver));
  }
  // Must come before the migration and the opening, which create store files themselves and would
  // make the answer true on a first launch too.
  g_hadManagedStores.store(StoreArtifacts::managedStoreArtifactsExist(environment));
  if (auto ensured = StoreArtifacts::ensureStoreDirectoryExists(environment); !ensured) {
    return std::unexpected(Error{QString::fromLatin1(kErrorDomain), kStoresFolderUnwritable,
                                 ensured.error().description}
                               .withUnderlying(ensured.error()));
  }
  // A failed migration has to end the launch here. Opening would create new split stores, and
  // their presence would make later launches skip the migration.
  if (auto migrated = migrateLegacyStoreIfNeeded(environment); !migrated) {
    return std::unexpected(Error{QString::fromLatin1(kErrorDomain), kLegacyMigrationFailed,
                                 QStringLiteral("The legacy store could not be upgraded.")}
                               .withUnderlying(migrated.error()));
  }
  return prepareContainer(
      environment, SyncPreferences::desiredSyncProvider(environment),
      SyncPreferences::activeSyncProvider(environment).value_or(SyncProvider::Local));
}

// The mirror must be set. The callback owns `done` and keeps no reference to the environment, so
// it can run after this call has returned.
void clearICloudData(const StoreEnvironment& environment,
                     std::function<void(Expected<void> result)> done) {
  environment.mirror->deleteZone([done = std::move(done)](Expected<void> result) {
    // The domain is compared along with the code, since a code number has its meaning only within
    // its domain. Other errors reach the caller unchanged.
    if (!result && result.error().domain == QLatin1String(CloudMirror::kErrorDomain) &&
        (result.error().code == CloudMirror::kZoneNotFound ||
         result.error().code == CloudMirror::kUserDeletedZone)) {
      done({});
      return;
    }
    done(std::move(result));
  });
}

} // namespace olvu::StoreBootstrap
