#pragma once

#include "backup/clipboard_backup_archive_reader.h"
#include "backup/clipboard_backup_operation_error.h"

#include <expected>
#include <vector>

namespace olvu {

class WorkerPool;

// The duplicate key (`clipboardBackupDuplicateKey`) of every item of an opened archive, in
// the archive's order. A large import hashes hundreds of megabytes of text, so the records
// that need only their fields are hashed in chunks of `chunkSize` on `pool`, the calling
// thread taking chunks too (it never waits on a pool busy with other work); the few that need
// their content (no stored hash, not a text) read it from the archive on the calling thread,
// which alone may use the archive's zip.
std::expected<std::vector<QString>, ClipboardBackupOperationError>
clipboardBackupDuplicateKeys(ClipboardBackupArchiveReader& archive, WorkerPool& pool,
                             size_t chunkSize = 2048);

} // namespace olvu
