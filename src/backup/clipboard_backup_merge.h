#pragma once

#include "backup/clipboard_backup_archive_reader.h"
#include "backup/clipboard_backup_operation_error.h"
#include "backup/clipboard_backup_record.h"

#include <expected>

namespace olvu::persistence {
class ModelContainer;
class ModelContext;
} // namespace olvu::persistence

namespace olvu {

// The duplicate key of a record. Text and links: the stored text hash of the plain text (so a
// captured text and the same text from an archive meet). Everything else (unknown types too):
// the record's trimmed stored hash, else the MD5 of its content, else of its plain text as is.
// `content` is read only when the stored hash is empty.
QString clipboardBackupDuplicateKey(const ClipboardBackupRecord& record);

struct ClipboardBackupMergeOutcome {
  ClipboardBackupImportSummary summary;
  bool saved = false; // false when there was nothing to save (nothing to refresh either)
};

// Merges an opened archive into the clipboard store through `context` (a context of the
// calling worker thread), all or nothing, in one write transaction begun before the store is
// read: categories matched by name or created, records oldest first, a record whose key a
// live item (or an earlier record) has folded into it (categories added, a later pin taken),
// every other one inserted with a new id and its payloads read from the archive as it is.
// Any failure rolls back; a failed commit is `persistenceFailed` with the store's text.
std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError>
mergeClipboardBackup(persistence::ModelContext& context, ClipboardBackupArchiveReader& archive);

// The whole import on the calling worker: the archive at `path` opened and checked, merged
// through a context of this thread, and the store's log copied back before it returns. The
// commit of a large import leaves a log as large as the archive; while it is copied back the
// copying connection holds the writer lock, so the caller's hold of the store's write gate
// must last until then, or the first write the gate lets through waits out the copy.
std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError>
importClipboardBackup(persistence::ModelContainer& container, const QString& path,
                      const ClipboardBackupArchiveLimits& limits);

} // namespace olvu
