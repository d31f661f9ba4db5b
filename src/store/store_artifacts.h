#pragma once

#include "foundation/error.h"

#include <QStringList>

namespace olvu {

struct StoreEnvironment;

// The store files on disk: removal with their side files, the probe for existing stores, the
// stores folder and the reset marker that asks the next launch to delete every store.
namespace StoreArtifacts {

// Removes the store's "-wal" file, then its "-shm" file, then the store itself, so a stale
// write-ahead log can never be replayed into a store created later at that path; then the
// search's pinyin cache beside it, with its journal. Stops at the
// first file that exists but cannot be removed (written to the system log) and returns it:
// removing the store beside a write-ahead log that stays would let that log bring erased
// rows back into the next store made there.
QStringList deleteStoreArtifacts(const QString& storePath);

// Whether any managed store file or side file exists (legacy, settings, local, cloud).
bool managedStoreArtifactsExist(const StoreEnvironment& environment);

// Deletes the settings, local and cloud stores with their side files, and the legacy store
// only once its data lives in the split stores (a settings or local store exists): a legacy
// store whose migration never succeeded is the only copy of that history. Stops at the first
// file that cannot be removed and returns it (empty when everything went).
QStringList removeAllManagedStores(const StoreEnvironment& environment);

// Moves the given managed stores with their side files into a new private folder next to
// the stores folder, named for the current time ("OlvuStores-moved-aside-20261214-180512"),
// so the next opening starts them empty and the old files stay whole; the other stores stay
// where they are. A file that cannot be moved undoes the moves made before it; nothing is
// deleted. Returns the new folder.
Expected<QString> moveManagedStoresAside(const StoreEnvironment& environment,
                                         const QStringList& stores);

// Creates the stores folder (private to the user) when missing.
Expected<void> ensureStoreDirectoryExists(const StoreEnvironment& environment);

// Writes the reset marker ("reset" and a line feed, atomically). Deletes nothing now.
Expected<void> requestManagedStoreResetOnNextLaunch(const StoreEnvironment& environment);

enum class ResetOutcome {
  NotRequested, // no marker
  Applied,      // every store removed, marker gone
  Incomplete,   // a file could not be removed: the marker stays for the next launch
};

// When the marker exists: removes the stores, then the marker, but keeps the marker when a
// file could not be removed so the next launch tries again. After `Incomplete` no store may
// be opened in this launch (a new store would sit beside what is left of the old one);
// `failedPath` then names the file that stayed.
ResetOutcome applyPendingManagedStoreResetIfNeeded(const StoreEnvironment& environment,
                                                   QString* failedPath = nullptr);

} // namespace StoreArtifacts
} // namespace olvu
