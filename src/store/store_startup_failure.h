#pragma once

#include "foundation/error.h"

namespace olvu {

// What kept the stores from opening at launch, as far as the user can act on it. Each kind
// gets its own alert; none of them may lead to deleting a store that was not moved aside.
enum class StoreStartupFailure {
  Busy,            // another process holds a lock on a store: waiting may help
  ReadOnly,        // a store or its folder cannot be written or created
  Damaged,         // a store file is not a readable database
  MigrationFailed, // a store could not be brought to this version (or is from a newer one)
  ResetIncomplete, // a requested reset could not remove every file
  Other,           // anything else (out of space, an unknown error)
};

// The kind of a launch error, looking through the errors that caused it: a lock anywhere in
// the chain wins (an upgrade that met a lock is no failed upgrade), then a read-only store,
// then damage, then a failed upgrade.
StoreStartupFailure classifyStoreStartupError(const Error& error);

} // namespace olvu
