#pragma once

#include "backup/clipboard_backup_operation_error.h"
#include "backup/clipboard_backup_record.h"
#include "foundation/error.h"

#include <expected>
#include <functional>

namespace olvu {

enum class ClipboardBackupPayload { Content, RichText, Bookmark };

// What the writer needs to know of an item before any of its bytes: its source id, the sizes
// of its payloads (0: none, or empty) and whether its content is an image (stored as is).
struct ClipboardBackupItemOutline {
  QString sourceID;
  qint64 contentBytes = 0;
  qint64 richTextBytes = 0;
  qint64 bookmarkBytes = 0;
  bool isImage = false;
  // The content's first bytes, enough to tell a format that is compressed already.
  QByteArray contentHead;
};

// Whether content starting with `head` is compressed already (PNG, JPEG, GIF, WebP, HEIF,
// zip, gzip, bzip2, xz, 7z, zstd, MP4/MOV, MP3): deflating it again costs time and saves
// nothing.
bool isClipboardBackupPayloadCompressed(QByteArrayView head);

// Where the writer gets the items from, one at a time and in outline order, while the archive
// is written: it never holds more than one item's fields or one payload.
class ClipboardBackupItemSource {
public:
  virtual ~ClipboardBackupItemSource() = default;
  virtual const std::vector<ClipboardBackupItemOutline>& outlines() const = 0;
  // The item's fields without payload bytes.
  virtual std::expected<ClipboardBackupRecord, Error> record(size_t index) = 0;
  virtual std::expected<QByteArray, Error> payload(size_t index, ClipboardBackupPayload kind) = 0;
};

// The payload file stem of a source id: letters, marks, digits, "-" and "_" stay, every other
// character becomes "-"; an empty result is a fresh upper-case UUID. `taken` holds the stems
// used so far in the archive: a stem already there gets "-2", "-3"... and is added.
QString clipboardBackupFileStem(const QString& sourceID, QSet<QString>& taken);

struct ClipboardBackupWriteOptions {
  QDateTime exportedAt;
  std::optional<QString> appVersion;
  std::optional<QString> buildNumber;
  // Told, on the writing thread, how many items' payloads are written of how many (payloads
  // first, then the manifest, which is a small share of the work).
  std::function<void(qint64 written, qint64 total)> progress;
};

// Writes the archive at the normalised form of `destination`: one top folder
// "clipboard-backup-export-<UUID>" holding "manifest.json" and "payloads/<stem>-content.bin"
// (plus "-rich.bin", "-bookmark.bin" where not empty), image contents stored, the rest
// deflated. An existing archive is replaced only by a complete new one; a normalised name
// that differs from the chosen one never replaces a file (EEXIST).
std::expected<ClipboardBackupExportSummary, ClipboardBackupOperationError>
writeClipboardBackupArchive(const QString& destination, ClipboardBackupItemSource& items,
                            const std::vector<ClipboardBackupCategoryRecord>& categories,
                            const ClipboardBackupWriteOptions& options);

// A source over records held in memory (payload sizes from the records).
class ClipboardBackupRecordListSource final : public ClipboardBackupItemSource {
public:
  explicit ClipboardBackupRecordListSource(std::vector<ClipboardBackupRecord> records);
  const std::vector<ClipboardBackupItemOutline>& outlines() const override { return outlines_; }
  std::expected<ClipboardBackupRecord, Error> record(size_t index) override;
  std::expected<QByteArray, Error> payload(size_t index, ClipboardBackupPayload kind) override;

private:
  std::vector<ClipboardBackupRecord> records_;
  std::vector<ClipboardBackupItemOutline> outlines_;
};

} // namespace olvu
