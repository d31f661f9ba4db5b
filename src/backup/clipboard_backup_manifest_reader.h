#pragma once

#include "backup/clipboard_backup_manifest_writer.h"
#include "backup/clipboard_backup_operation_error.h"
#include "backup/clipboard_backup_record.h"
#include "foundation/error.h"

#include <expected>
#include <functional>

namespace olvu {

// One item object of the manifest: the record without payload bytes, and its payload paths
// as written (not yet checked).
struct ClipboardBackupManifestItem {
  ClipboardBackupRecord record;
  ClipboardBackupPayloadPaths paths;
};

// What the manifest says besides its items.
struct ClipboardBackupManifestFacts {
  qint64 schemaVersion = 0;
  QString archiveKind;
  std::vector<ClipboardBackupCategoryRecord> categories; // names as written
};

// Reads "manifest.json" as a stream (RapidJSON's iterative reader: no document is built, and
// nesting cannot exhaust the stack). Each item goes to `onItem` as soon as its object ends;
// the first error it returns is reported once the manifest was read (no later item is
// handed over), after the schema version. Unknown keys are skipped; a missing required key, a
// value of the wrong type or malformed JSON is `invalidArchive`; a string over
// `maxStringBytes` too. The schema version is checked before the archive kind.
class ClipboardBackupManifestReader {
public:
  using Pull = std::function<std::expected<qint64, Error>(char* into, qint64 capacity)>;
  using OnItem =
      std::function<std::optional<ClipboardBackupOperationError>(ClipboardBackupManifestItem&&)>;

  static std::expected<ClipboardBackupManifestFacts, ClipboardBackupOperationError>
  read(const Pull& pull, qint64 maxStringBytes, const OnItem& onItem);
};

} // namespace olvu
