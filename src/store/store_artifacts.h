#pragma once

#include "foundation/error.h"

#include <QStringList>

namespace olvu {

struct StoreEnvironment;

// The store files on disk: removal with their side files, the probe for existing stores, the
// stores folder and the reset marker that asks the next launch to delete every store.
namespace StoreArtifacts {

// Removes the store's "-wal" file, then its "-shm" file, then the store itself, so a stale
// write-ahead log can never be replayed into a store created later at that path. Returns the
// paths that exist but could not be removed (each also written to the system log).
QStringList deleteStoreArtifacts(const QString& storePath);

// Whether any managed store file or side file exists (legacy, settings, local, cloud).
bool managedStoreArtifactsExist(const StoreEnvironment& environment);

// Deletes the settings, local and cloud stores with their side files, and the legacy store
// only once its data lives in the split stores (a settings or local store exists): a legacy
// store whose migration never succeeded is the only copy of that history. Returns the paths
// that could not be removed.
QStringList removeAllManagedStores(const StoreEnvironment& environment);

// Creates the stores folder (private to the user) when missing.
Expected<void> ensureStoreDirectoryExists(const StoreEnvironment& environment);

// Writes the reset marker ("reset" and a line feed, atomically). Deletes nothing now.
Expected<void> requestManagedStoreResetOnNextLaunch(const StoreEnvironment& environment);

// When the marker exists: removes the stores, then the marker, but keeps the marker when
// anything could not be removed so the next launch tries again. Returns true when a reset
// was applied completely.
bool applyPendingManagedStoreResetIfNeeded(const StoreEnvironment& environment);

} // namespace StoreArtifacts
} // namespace olvu
