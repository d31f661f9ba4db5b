/*
 * Writes a backup as a zip by handing the zip writer one producer per entry, so bytes are fetched
 * from the item source as the writer pulls them. Names are settled while the entries are being
 * registered: payload registration fills a vector of paths, and the manifest's producer later
 * reads from it. Producers keep references to the source, options, categories and paths, so these
 * have to stay alive and unchanged until the commit returns. Failures from the zip or the source
 * reach the caller as an operation error. A source over in-memory records completes the code.
 */
#include "backup/clipboard_backup_archive_writer.h"

#include "backup/clipboard_backup_file_name_policy.h"
#include "backup/clipboard_backup_manifest_writer.h"
#include "foundation/uuid_text.h"
#include "foundation/zip/zip_writer.h"

#include <QFileInfo>
#include <QSet>

namespace olvu {
namespace {

// A threshold rather than a cap: the size is checked before an item is added, so a piece at 255
// KiB that takes a 300 KiB item leaves at 555 KiB.
constexpr qsizetype kManifestPieceBytes = 256 * 1024;

// An item's payloads share one stem, so the suffix alone keeps their entry names apart.
const char* suffixOf(ClipboardBackupPayload kind) {
  switch (kind) {
  case ClipboardBackupPayload::Content:
    return "-content.bin";
  case ClipboardBackupPayload::RichText:
    return "-rich.bin";
  case ClipboardBackupPayload::Bookmark:
    return "-bookmark.bin";
  }
  return "";
}

// Only the description survives the conversion, so callers can't tell the zip's own failures from
// each other by code.
ClipboardBackupOperationError fromError(const Error& error) {
  return ClipboardBackupOperationError::zipFailed(error.description);
}

} // namespace

bool isClipboardBackupPayloadCompressed(QByteArrayView head) {
  // The xz signature is split in two because a hex escape takes in every hex digit after it:
  // written as one literal, the "7" would become part of the escape.
  static const QByteArrayView kPrefixes[] = {"\x89PNG\r\n\x1a\n",
                                             "\xff\xd8\xff",
                                             "GIF87a",
                                             "GIF89a",
                                             "PK\x03\x04",
                                             "\x1f\x8b",
                                             "BZh",
                                             "\xfd"
                                             "7zXZ\x00",
                                             "7z\xbc\xaf\x27\x1c",
                                             "\x28\xb5\x2f\xfd",
                                             "ID3"};
  for (QByteArrayView prefix : kPrefixes)
    if (head.startsWith(prefix)) return true;
  // RIFF....WEBP; ISO media (HEIF, AVIF, MP4, MOV): a box "ftyp" at byte 4.
  if (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WEBP") return true;
  // The size test comes first because slicing beyond the end is not allowed; a shorter head,
  // including an empty one, counts as uncompressed.
  return head.size() >= 8 && head.sliced(4, 4) == "ftyp";
}

QString clipboardBackupFileStem(const QString& sourceID, QSet<QString>& taken) {
  QString stem;
  // Walks code points, not UTF-16 units, so a letter outside the basic plane is kept whole rather
  // than turned into two dashes. Dots and slashes become "-", so an id can't add a folder level:
  // "a/b" gives "a-b".
  for (const char32_t scalar : sourceID.toUcs4()) {
    const bool keep = QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar) || scalar == U'-' ||
                      scalar == U'_';
    if (keep)
      stem += QString::fromUcs4(&scalar, 1);
    else
      stem += QLatin1Char('-');
  }
  // Every code point adds something to the stem, so only an empty source id gets here with
  // nothing; "///" stays "---".
  if (stem.isEmpty()) stem = uuidText(QUuid::createUuid());
  QString unique = stem;
  // Suffixed names are tested against the set as well. With ids "a", "a-2" and "a" in that order,
  // the third finds both "a" and "a-2" taken and becomes "a-3".
  for (int n = 2; taken.contains(unique); ++n)
    unique = stem + QLatin1Char('-') + QString::number(n);
  taken.insert(unique);
  return unique;
}

namespace {

// The payload entries of every item, each read when libzip pulls it and dropped when the next
// one is read; `paths` gets where each item's payloads lie in the archive.
std::optional<ClipboardBackupOperationError>
addPayloads(ZipWriter& zip, const QString& top, ClipboardBackupItemSource& items,
            const ClipboardBackupWriteOptions& options,
            std::vector<ClipboardBackupPayloadPaths>& paths) {
  const std::vector<ClipboardBackupItemOutline>& outlines = items.outlines();
  // One buffer shared by all payload producers, which keeps a single payload in memory. A view
  // handed out is valid only until the next pull, from whichever producer.
  auto current = std::make_shared<QByteArray>();
  QSet<QString> stems;
  for (size_t i = 0; i < outlines.size(); ++i) {
    const ClipboardBackupItemOutline& outline = outlines[i];
    const QString stem = clipboardBackupFileStem(outline.sourceID, stems);
    const std::pair<ClipboardBackupPayload, qint64> kinds[] = {
        {ClipboardBackupPayload::Content, outline.contentBytes},
        {ClipboardBackupPayload::RichText, outline.richTextBytes},
        {ClipboardBackupPayload::Bookmark, outline.bookmarkBytes}};
    for (const auto& [kind, bytes] : kinds) {
      // Content gets an entry even when it is empty, so each item has a content path; the other
      // kinds are left out at zero bytes and their path stays unset.
      if (kind != ClipboardBackupPayload::Content && bytes <= 0) continue;
      const QString relative = QStringLiteral("payloads/") + stem + QLatin1String(suffixOf(kind));
      switch (kind) {
      case ClipboardBackupPayload::Content:
        paths[i].content = relative;
        break;
      case ClipboardBackupPayload::RichText:
        paths[i].richText = relative;
        break;
      case ClipboardBackupPayload::Bookmark:
        paths[i].bookmark = relative;
        break;
      }
      bool given = false;
      const qint64 total = static_cast<qint64>(outlines.size());
      // Each closure has its own copy of `given`. The first pull returns the whole payload, the
      // second frees the buffer and returns an empty view, which ends the stream.
      auto producer = [&items, &options, current, i, kind, total,
                       given]() mutable -> std::expected<QByteArrayView, Error> {
        if (std::exchange(given, true)) {
          current->clear();
          current->squeeze();
          return QByteArrayView();
        }
        // Tied to the content entry so that an item reports once, before its content is read:
        // three items give 0, 1 and 2 of 3.
        if (kind == ClipboardBackupPayload::Content && options.progress)
          options.progress(static_cast<qint64>(i), total);
        auto read = items.payload(i, kind);
        if (!read) return std::unexpected(read.error());
        *current = std::move(*read);
        return QByteArrayView(*current);
      };
      const bool compressed =
          kind == ClipboardBackupPayload::Content &&
          (outline.isImage || isClipboardBackupPayloadCompressed(outline.contentHead));
      const auto method =
          compressed ? ZipWriter::Compression::Store : ZipWriter::Compression::Deflate;
      if (auto added = zip.addStream(top + relative, std::move(producer), method, bytes); !added)
        return fromError(added.error());
    }
  }
  return std::nullopt;
}

// The manifest comes last, so it is written after the payloads it names; it is made a few
// items at a time as libzip pulls it. What it refers to must outlive the archive's commit.
std::optional<ClipboardBackupOperationError>
addManifest(ZipWriter& zip, const QString& top, ClipboardBackupItemSource& items,
            const std::vector<ClipboardBackupCategoryRecord>& categories,
            const ClipboardBackupWriteOptions& options,
            const std::vector<ClipboardBackupPayloadPaths>& paths) {
  // Shared with the producer, which outlives this call. The closure advances its own copies of
  // `next`, `begun` and `finished`, not these locals.
  auto manifest = std::make_shared<ClipboardBackupManifestWriter>();
  const size_t count = items.outlines().size();
  size_t next = 0;
  bool begun = false;
  bool finished = false;
  auto producer = [&items, &categories, &options, &paths, manifest, count, next, begun,
                   finished]() mutable -> std::expected<QByteArrayView, Error> {
    QByteArray& buffer = manifest->buffer();
    // Reuses the buffer, which invalidates the view returned by the previous pull.
    buffer.clear();
    if (!begun) {
      begun = true;
      manifest->begin(options.exportedAt, options.appVersion, options.buildNumber,
                      static_cast<qint64>(count), categories);
    }
    while (buffer.size() < kManifestPieceBytes && next < count) {
      auto record = items.record(next);
      if (!record) return std::unexpected(record.error());
      manifest->addItem(*record, paths[next]);
      ++next;
    }
    // Closes the manifest in the same pull that adds the last item, or in the first pull when
    // there are no items. The pull after that adds nothing, and its empty view ends the stream.
    if (next == count && !std::exchange(finished, true)) manifest->finish();
    return QByteArrayView(buffer);
  };
  if (auto added = zip.addStream(top + QStringLiteral("manifest.json"), std::move(producer),
                                 ZipWriter::Compression::Deflate);
      !added)
    return fromError(added.error());
  return std::nullopt;
}

} // namespace

std::expected<ClipboardBackupExportSummary, ClipboardBackupOperationError>
writeClipboardBackupArchive(const QString& destination, ClipboardBackupItemSource& items,
                            const std::vector<ClipboardBackupCategoryRecord>& categories,
                            const ClipboardBackupWriteOptions& options) {
  const QString target = ClipboardBackupFileNamePolicy::normalizedArchivePath(destination);
  const auto existing =
      target == destination ? ZipWriter::Existing::Replace : ZipWriter::Existing::Refuse;
  auto created = ZipWriter::create(target, existing);
  if (!created) return std::unexpected(fromError(created.error()));
  ZipWriter& zip = **created;

  const QString top =
      QStringLiteral("clipboard-backup-export-") + uuidText(QUuid::createUuid()) + QLatin1Char('/');
  const std::vector<ClipboardBackupItemOutline>& outlines = items.outlines();
  // Sized up front because the payload step assigns by index; it must not be resized while the
  // manifest's producer refers to it.
  std::vector<ClipboardBackupPayloadPaths> paths(outlines.size());
  if (auto added = zip.addDirectory(top); !added) return std::unexpected(fromError(added.error()));
  if (auto added = zip.addDirectory(top + QStringLiteral("payloads/")); !added)
    return std::unexpected(fromError(added.error()));
  if (auto failed = addPayloads(zip, top, items, options, paths)) return std::unexpected(*failed);
  if (auto failed = addManifest(zip, top, items, categories, options, paths))
    return std::unexpected(*failed);
  if (auto committed = zip.commit(); !committed)
    return std::unexpected(fromError(committed.error()));

  ClipboardBackupExportSummary summary;
  summary.exportedCount = static_cast<qint64>(outlines.size());
  summary.destinationPath = target;
  summary.archiveByteCount = std::max<qint64>(QFileInfo(target).size(), 0);
  return summary;
}

// Outlines are measured from the member, since the parameter has been moved from. A missing
// payload and an empty one both measure 0. Sixteen bytes of content are enough for the longest
// signature check, which needs twelve.
ClipboardBackupRecordListSource::ClipboardBackupRecordListSource(
    std::vector<ClipboardBackupRecord> records)
    : records_(std::move(records)) {
  outlines_.reserve(records_.size());
  for (const ClipboardBackupRecord& r : records_)
    outlines_.push_back({r.sourceID, r.content.size(), r.richTextData.value_or(QByteArray()).size(),
                         r.fileBookmarkData.value_or(QByteArray()).size(),
                         r.contentTypeRaw == QLatin1String("image"), r.content.left(16)});
}

// Strips a copy, so the stored record keeps its bytes for later payload calls.
std::expected<ClipboardBackupRecord, Error> ClipboardBackupRecordListSource::record(size_t index) {
  ClipboardBackupRecord r = records_.at(index);
  r.content.clear();
  r.richTextData.reset();
  r.fileBookmarkData.reset();
  return r;
}

std::expected<QByteArray, Error>
ClipboardBackupRecordListSource::payload(size_t index, ClipboardBackupPayload kind) {
  const ClipboardBackupRecord& r = records_.at(index);
  switch (kind) {
  case ClipboardBackupPayload::Content:
    return r.content;
  case ClipboardBackupPayload::RichText:
    return r.richTextData.value_or(QByteArray());
  case ClipboardBackupPayload::Bookmark:
    return r.fileBookmarkData.value_or(QByteArray());
  }
  return QByteArray();
}

} // namespace olvu
