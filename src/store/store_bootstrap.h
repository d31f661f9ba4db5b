#pragma once

#include "foundation/error.h"
#include "foundation/persistence/model_container.h"
#include "model/sync_provider.h"
#include "store/store_locations.h"

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

struct StoreEnvironment;

// Opens the history at launch and at a live provider switch: applies a pending reset,
// migrates the legacy single store, merges data between the local and the cloud store when
// the provider changed, and falls back to the local store with a message when iCloud cannot
// be opened. Every container and context made here lives only for the call, except the
// returned split container.
namespace StoreBootstrap {

struct Result {
  std::shared_ptr<persistence::ModelContainer> container;
  SyncProvider activeProvider = SyncProvider::Local;
  SyncProvider desiredProvider = SyncProvider::Local;
  // The user-facing explanation when iCloud was asked for and the local store was opened.
  std::optional<QString> fallbackMessage;
};

// Errors of the launch sequence itself (not of SQLite or the file system underneath).
inline constexpr const char* kErrorDomain = "OlvuStoreBootstrap";
enum ErrorCode : int {
  // A pending reset could not remove every store file; its marker stays, and no store is
  // opened in this launch. The description names the file that stayed.
  kResetIncomplete = 1,
  // The legacy store could not be copied into split stores; the underlying error says why.
  kLegacyMigrationFailed = 2,
  // The stores folder could not be created (or made private).
  kStoresFolderUnwritable = 3,
};

inline constexpr const char* kCategoryMigrationKey =
    "olvu.sync.customCategoryMigrationCompletedProvider";
inline constexpr const char* kMergeFallbackFormat =
    "iCloud 数据库初始化失败，已回退到本机存储。\n\n%@";
inline constexpr const char* kUnavailableFallbackFormat =
    "iCloud 存储暂时不可用，已回退到本机存储。\n\n%@";

// Whether store files existed at this launch, taken right after a pending reset.
bool hadManagedStoresBeforeCurrentBootstrap();

// The settings store and the clipboard store of `mode` in one container; the cloud store is
// opened only when its mirroring starts.
Expected<std::shared_ptr<persistence::ModelContainer>>
makeSplitContainer(const StoreEnvironment& environment, SyncDataStoreMode mode);
Expected<std::shared_ptr<persistence::ModelContainer>>
makeDataContainer(const StoreEnvironment& environment, SyncDataStoreMode mode);

// Copies a legacy "default.store" into new split stores once. The stores are built in a
// temporary folder and moved into place only after the copy was saved, so a failed
// migration leaves no split store behind and runs again next launch; the legacy file is
// never changed.
Expected<void> migrateLegacyStoreIfNeeded(const StoreEnvironment& environment);

// Merges the clipboard store of `from` into that of `to` and saves the target; a missing
// source store is skipped.
Expected<void> mergeData(const StoreEnvironment& environment, SyncDataStoreMode from,
                         SyncDataStoreMode to, bool replaceTarget);

// The one-time merge of the local store into the cloud store.
Expected<void> migrateLocalCustomCategoriesToCloudIfNeeded(const StoreEnvironment& environment);

Expected<Result> prepareContainer(const StoreEnvironment& environment, SyncProvider desired,
                                  SyncProvider previous);

// The store work of a live switch (run off the GUI thread).
Expected<Result> switchActiveProvider(const StoreEnvironment& environment, SyncProvider provider);

// The launch sequence: pending reset (an incomplete one ends the launch with
// kResetIncomplete, before any store is created or opened), artifact probe, stores folder, legacy
// migration, then the container for the desired provider (previous: the active one, else local).
Expected<Result> openAtLaunch(const StoreEnvironment& environment);

// Deletes the mirrored iCloud data; a zone that does not exist (any more) counts as done.
void clearICloudData(const StoreEnvironment& environment,
                     std::function<void(Expected<void> result)> done);

} // namespace StoreBootstrap
} // namespace olvu
