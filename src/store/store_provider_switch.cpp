#include "store/store_provider_switch.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "platform/cloud_mirror.h"
#include "store/store_artifacts.h"
#include "store/store_environment.h"
#include "store/store_locations.h"
#include "store/store_merge.h"
#include "store/store_schema.h"
#include "store/sync_preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace olvu::StoreProviderSwitch {
namespace {

// SQLite's companions of a store file.
const QStringList kCompanionSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm")};

Error fileError(const QString& what) {
  return Error::file(kFileWriteUnknown, what);
}

// Moves a store file and its companions; the companions that do not exist are skipped.
bool moveStore(const QString& from, const QString& to) {
  if (QFileInfo::exists(from) && !QFile::rename(from, to)) return false;
  for (const QString& suffix : kCompanionSuffixes) {
    if (QFileInfo::exists(from + suffix) && !QFile::rename(from + suffix, to + suffix))
      return false;
  }
  return true;
}

void removeStore(const QString& path) {
  QFile::remove(path);
  for (const QString& suffix : kCompanionSuffixes)
    QFile::remove(path + suffix);
}

// Copies the target store and its write-ahead log (nobody has the target open: the app holds
// the source) to `copy`, then merges the source into the copy and saves it. Closing the
// containers at the end folds the copy's log into its file.
Expected<void> mergeIntoCopy(const StoreEnvironment& environment, const QString& source,
                             const QString& target, const QString& copy, bool replaceTarget) {
  if (QFileInfo::exists(target)) {
    if (!QFile::copy(target, copy))
      return std::unexpected(fileError(QStringLiteral("The store could not be copied.")));
    const QString wal = target + QStringLiteral("-wal");
    if (QFileInfo::exists(wal) && !QFile::copy(wal, copy + QStringLiteral("-wal")))
      return std::unexpected(fileError(QStringLiteral("The store could not be copied.")));
  }
  if (!QFileInfo::exists(source)) return {};
  auto sourceContainer = StoreSchema::makeDataContainer(source);
  if (!sourceContainer) return std::unexpected(sourceContainer.error());
  auto targetContainer = StoreSchema::makeDataContainer(copy);
  if (!targetContainer) return std::unexpected(targetContainer.error());
  auto from = (*sourceContainer)->makeContext();
  if (!from) return std::unexpected(from.error());
  auto to = (*targetContainer)->makeContext();
  if (!to) return std::unexpected(to.error());
  if (auto merged = StoreMerge::mergeData(**from, **to, replaceTarget, environment.clock->now());
      !merged) {
    return merged;
  }
  return (*to)->save();
}

// A switch to the cloud that cannot go on: back to the local store, saying why.
Expected<StoreBootstrap::Result> fallBackToLocal(const StoreEnvironment& environment,
                                                 const Error& cause) {
  using enum SyncProvider;
  // The local store is the one the app already holds: reopening it changes no data.
  SyncPreferences::setActiveSyncProvider(environment, Local);
  auto result = StoreBootstrap::prepareContainer(environment, Local, Local);
  if (!result) return result;
  SyncPreferences::setDesiredSyncProvider(environment, Local);
  result->fallbackMessage = AppLocalization::currentFormattedString(
      QString::fromUtf8(StoreBootstrap::kMergeFallbackFormat), {cause.description});
  return result;
}

Expected<StoreBootstrap::Result> switchProvider(const StoreEnvironment& environment,
                                                SyncProvider provider, const Hooks& hooks) {
  using enum SyncProvider;
  if (auto ensured = StoreArtifacts::ensureStoreDirectoryExists(environment); !ensured) {
    return std::unexpected(ensured.error());
  }
  if (environment.runningTests) provider = Local;
  SyncPreferences::setDesiredSyncProvider(environment, provider);
  const SyncProvider previous = SyncPreferences::activeSyncProvider(environment).value_or(Local);
  if (provider == previous)
    return StoreBootstrap::prepareContainer(environment, provider, previous);

  const QString source = StoreLocations::dataStore(environment, dataStoreMode(previous));
  const QString target = StoreLocations::dataStore(environment, dataStoreMode(provider));
  const auto fallBack = [&](const Error& cause) { return fallBackToLocal(environment, cause); };
  if (provider == ICloud) {
    if (!environment.mirror) {
      return fallBack(Error{QString::fromLatin1(CloudMirror::kErrorDomain),
                            CloudMirror::kNotAuthenticated, QStringLiteral("No cloud mirror")});
    }
    if (auto mirrored = environment.mirror->startMirroring(target); !mirrored)
      return fallBack(mirrored.error());
  }

  QTemporaryDir work(StoreLocations::storesFolder(environment) +
                     QStringLiteral("/.provider-switch-XXXXXX"));
  if (!work.isValid()) return std::unexpected(fileError(work.errorString()));
  const QString copy = work.filePath(QFileInfo(target).fileName());
  const QString aside = work.filePath(QStringLiteral("previous-") + QFileInfo(target).fileName());
  const bool replaceTarget = provider == Local;
  if (auto merged = mergeIntoCopy(environment, source, target, copy, replaceTarget); !merged) {
    if (provider == ICloud) return fallBack(merged.error());
    return std::unexpected(merged.error());
  }
  if (hooks.beforeReplacingTarget) {
    if (auto allowed = hooks.beforeReplacingTarget(); !allowed) {
      return std::unexpected(allowed.error());
    }
  }

  // The target goes aside and the copy takes its place; both renames stay in one folder.
  const bool hadTarget = QFileInfo::exists(target);
  if (!moveStore(target, aside)) {
    moveStore(aside, target);
    return std::unexpected(fileError(QStringLiteral("The store could not be replaced.")));
  }
  const auto restoreTarget = [&] {
    removeStore(target);
    if (hadTarget) moveStore(aside, target);
  };
  if (!moveStore(copy, target)) {
    restoreTarget();
    return std::unexpected(fileError(QStringLiteral("The store could not be replaced.")));
  }
  // The local categories went into the cloud store with this merge: opening it must not
  // merge them again.
  const QString migrationKey = QString::fromLatin1(StoreBootstrap::kCategoryMigrationKey);
  const std::optional<QString> migrationMark = environment.standardDefaults->string(migrationKey);
  if (provider == ICloud) environment.standardDefaults->set(migrationKey, "icloud");
  auto result = StoreBootstrap::prepareContainer(environment, provider, provider);
  if (result && result->activeProvider == provider) return result;

  // Failed, or fell back to the local store: the target is put back as it was (the fallback
  // container holds only the local store).
  restoreTarget();
  if (migrationMark) {
    environment.standardDefaults->set(migrationKey, *migrationMark);
  } else {
    environment.standardDefaults->remove(migrationKey);
  }
  if (!result) SyncPreferences::setActiveSyncProvider(environment, previous);
  return result;
}

} // namespace

Expected<StoreBootstrap::Result> switchActiveProvider(const StoreEnvironment& environment,
                                                      SyncProvider provider, const Hooks& hooks) {
  const SyncProvider previous =
      SyncPreferences::activeSyncProvider(environment).value_or(SyncProvider::Local);
  auto result = switchProvider(environment, provider, hooks);
  // A failed switch leaves the provider it started from chosen and open.
  if (!result) SyncPreferences::setDesiredSyncProvider(environment, previous);
  return result;
}

} // namespace olvu::StoreProviderSwitch
