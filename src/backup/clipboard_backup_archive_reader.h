#pragma once

#include "backup/clipboard_backup_operation_error.h"
#include "backup/clipboard_backup_record.h"
#include "foundation/spill_file.h"
#include "foundation/zip/zip_reader.h"

#include <expected>
#include <limits>
#include <memory>

namespace olvu {

// What an archive may ask of us before anything of it is believed.
struct ClipboardBackupArchiveLimits {
  qint64 maxEntries = 4'000'000;
  qint64 maxEntryBytes = 256LL * 1024 * 1024; // the most capture stores
  // The manifest holds every item's texts (a long history's runs past a payload's cap); it is
  // read as a stream, each string under `maxStringBytes`.
  qint64 maxManifestBytes = 16LL * 1024 * 1024 * 1024;
  qint64 ratioFloorBytes = 16LL * 1024 * 1024;
  qint64 maxRatio = 1000;
  qint64 maxStringBytes = 256LL * 1024 * 1024;
  // The bytes all reads together may inflate to (the manifest once, each payload as often as
  // items name it): the store volume's free space less the disk guard's reserve.
  qint64 readBudgetBytes = std::numeric_limits<qint64>::max();
  // Where the records wait for the merge (the system's temporary folder when empty): on disk,
  // so what an import holds does not grow with the archive's texts.
  QString spillFolder;
};

// Reads a backup archive in place, extracting nothing. `open` checks the entry table (no
// absolute or ".." names, symlinks, encrypted or duplicate entries, no entry declared past
// the caps), finds the shallowest "manifest.json" outside hidden folders, reads it as a stream
// and checks every payload path (inside the manifest's folder, naming a file entry) and the
// read budget, all before it returns: a caller that got a reader has a whole archive to merge.
// Payloads are read one item at a time afterwards.
class ClipboardBackupArchiveReader {
public:
  // What the merge orders and folds by; the rest of the record waits packed (`fields`) in the
  // spill file, or in memory where none could be written.
  struct Item {
    QDateTime timestamp;
    bool isPinned = false;
    QDateTime pinnedAt;
    std::optional<QString> customCategoryIDsRaw;
    qint64 packedOffset = -1; // in the spill file
    qint64 packedSize = 0;
    QByteArray packed; // the record without payload bytes, when not spilled
    qint64 contentEntry = -1;
    std::optional<qint64> richTextEntry;
    std::optional<qint64> bookmarkEntry;
  };

  static std::expected<std::unique_ptr<ClipboardBackupArchiveReader>, ClipboardBackupOperationError>
  open(const QString& path, const ClipboardBackupArchiveLimits& limits = {});

  const QString& path() const { return path_; }
  const std::vector<Item>& items() const { return items_; }
  // Names trimmed and cut to the category name length.
  const std::vector<ClipboardBackupCategoryRecord>& categories() const { return categories_; }

  // The item's record without its payload bytes.
  ClipboardBackupRecord fields(size_t index) const;
  // The item's record with its payload bytes.
  std::expected<ClipboardBackupRecord, ClipboardBackupOperationError> record(size_t index);

private:
  ClipboardBackupArchiveReader(QString path, std::unique_ptr<ZipReader> zip,
                               ClipboardBackupArchiveLimits limits)
      : path_(std::move(path)), zip_(std::move(zip)), limits_(limits), spill_(limits_.spillFolder) {
  }
  void keepPacked(Item& item, QByteArray packed);
  std::optional<QByteArray> packed(const Item& item) const;
  std::expected<QByteArray, ClipboardBackupOperationError> readPayload(qint64 entry);

  QString path_;
  std::unique_ptr<ZipReader> zip_;
  ClipboardBackupArchiveLimits limits_;
  SpillFile spill_;
  std::vector<Item> items_;
  std::vector<ClipboardBackupCategoryRecord> categories_;
};

// An entry the reader refuses, named in the error the user sees.
ClipboardBackupOperationError clipboardBackupRefusedEntry(const QString& name);

} // namespace olvu
