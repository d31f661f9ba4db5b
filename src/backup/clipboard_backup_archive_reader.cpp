/*
 * Opens a backup archive in two stages. First the whole entry table is checked, then the manifest
 * is streamed and each of its items is tied to the archive entries that hold its payloads. Opening
 * inflates no payload: it only locates them and charges their declared sizes to a read budget. The
 * items' fields are packed and kept in the spill store, or in memory when that fails, and record()
 * later joins them with the payloads it inflates. A single bad entry or item makes the whole
 * opening fail.
 */
#include "backup/clipboard_backup_archive_reader.h"

#include "backup/clipboard_backup_manifest_reader.h"
#include "backup/clipboard_backup_packed_record.h"
#include "foundation/app_localization.h"
#include "model/quick_paste_custom_category.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>

namespace olvu {
namespace {

const QString kManifestName = QStringLiteral("manifest.json");

// A name is safe when it is relative and no part of it climbs out ("..").
bool isSafeEntryName(const QString& name) {
  // A backslash counts as a path separator on some systems, and a null character would cut the
  // name short in C strings.
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QChar(0)))
    return false;
  // Whole parts are compared, so "a..b/c" passes while "a/../b" is refused.
  const QStringList parts = name.split(QLatin1Char('/'));
  return !parts.contains(QStringLiteral(".."));
}

// The folder part of an entry name ("top/manifest.json" -> "top/"; "manifest.json" -> "").
QString folderOf(const QString& name) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : name.left(slash + 1);
}

bool inHiddenFolder(const QString& name) {
  const QStringList parts = name.split(QLatin1Char('/'));
  // The loop stops before the last part, the file name itself: ".x/manifest.json" is in a hidden
  // folder, ".manifest.json" is not.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i)
    if (parts[i].startsWith(QLatin1Char('.'))) return true;
  return false;
}

ZipReadLimits readLimits(const ClipboardBackupArchiveLimits& limits, bool manifest = false) {
  // The manifest has a size cap of its own; the ratio rule is the same for both kinds of entry.
  ZipReadLimits read;
  read.maxBytes = manifest ? limits.maxManifestBytes : limits.maxEntryBytes;
  read.ratioFloorBytes = limits.ratioFloorBytes;
  read.maxRatio = limits.maxRatio;
  return read;
}

} // namespace

ClipboardBackupOperationError clipboardBackupRefusedEntry(const QString& name) {
  return ClipboardBackupOperationError::invalidArchive(AppLocalization::currentFormattedString(
      QStringLiteral("备份包中有无法接受的条目：%@"), {name}));
}

namespace {

// Why the archive did not open, in the user's words: libzip's own ("Not a zip archive") are
// for the logs.
ClipboardBackupOperationError openFailure(const Error& error, const QString& path) {
  // The messages name the file without its folder.
  const QString file = QFileInfo(path).fileName();
  switch (ZipReader::openRefusal(error)) {
  case ZipReader::OpenRefusal::DuplicateEntry:
    // For a duplicate the description carries the entry's name; without one the archive is
    // reported as damaged.
    if (!error.description.isEmpty()) return clipboardBackupRefusedEntry(error.description);
    [[fallthrough]];
  case ZipReader::OpenRefusal::Damaged:
    return ClipboardBackupOperationError::invalidArchive(AppLocalization::currentFormattedString(
        QStringLiteral("备份包已损坏，无法读取：%@"), {file}));
  case ZipReader::OpenRefusal::NotAnArchive:
    return ClipboardBackupOperationError::invalidArchive(AppLocalization::currentFormattedString(
        QStringLiteral("这个文件不是 zip 格式的备份包：%@"), {file}));
  case ZipReader::OpenRefusal::Other:
    break;
  }
  return ClipboardBackupOperationError::zipFailed(error.description);
}

// The entry table by name and the manifest closest to the root.
struct EntryTable {
  QHash<QString, qint64> byName;
  // Points into the entry vector given to readEntryTable, so that vector must stay in place while
  // the table is used.
  const ZipEntry* manifest = nullptr;
};

// The entry table, checked before any byte is inflated.
std::expected<EntryTable, ClipboardBackupOperationError>
readEntryTable(const std::vector<ZipEntry>& entries, const ClipboardBackupArchiveLimits& limits) {
  if (static_cast<qint64>(entries.size()) > limits.maxEntries)
    return std::unexpected(ClipboardBackupOperationError::invalidArchive(
        AppLocalization::currentFormattedString(QStringLiteral("备份包中的条目太多（%lld）。"),
                                                {QVariant::fromValue<qlonglong>(entries.size())})));
  EntryTable table;
  table.byName.reserve(static_cast<qsizetype>(entries.size()));
  for (const ZipEntry& entry : entries) {
    const bool isManifest =
        entry.name == kManifestName || entry.name.endsWith(QLatin1Char('/') + kManifestName);
    // Small entries are exempt, and a maxRatio of zero or less turns the rule off. With a floor of
    // 1000 bytes and a ratio of 100, an entry of 5000 bytes packed into 40 is refused (the most is
    // 4000), while 900 bytes packed into 1 pass. A packed size of 0 counts as 1, so the product
    // does not drop to zero.
    const bool overRatio = entry.size > limits.ratioFloorBytes && limits.maxRatio > 0 &&
                           entry.size > limits.maxRatio * std::max<qint64>(entry.compressedSize, 1);
    const qint64 cap = isManifest ? limits.maxManifestBytes : limits.maxEntryBytes;
    // One failing entry refuses the whole archive, even when the manifest never mentions it.
    // Duplicates are refused because a lookup by name could not tell which of the two is meant.
    if (!isSafeEntryName(entry.name) || entry.isSymlink() || entry.encrypted || entry.size > cap ||
        overRatio || table.byName.contains(entry.name))
      return std::unexpected(clipboardBackupRefusedEntry(entry.name));
    table.byName.insert(entry.name, entry.index);
    // Fewer slashes means closer to the root: "top/manifest.json" wins over "a/b/manifest.json".
    // At equal depth the first in the archive stays, as the comparison is strict.
    if (isManifest && !inHiddenFolder(entry.name) &&
        (table.manifest == nullptr ||
         entry.name.count(QLatin1Char('/')) < table.manifest->name.count(QLatin1Char('/'))))
      table.manifest = &entry;
  }
  if (table.manifest == nullptr)
    return std::unexpected(ClipboardBackupOperationError::invalidArchive(
        AppLocalization::currentString(QStringLiteral("备份包里没有找到 manifest.json。"))));
  return table;
}

// Missing also covers a path that names a folder or nothing at all; Unsafe is kept apart because
// it is reported as a refused entry.
enum class Lookup { Found, Missing, Unsafe };

// A payload path joined to the manifest's folder `base`, as a file entry of the archive.
Lookup locateEntry(const EntryTable& table, const std::vector<ZipEntry>& entries,
                   const QString& base, const QString& relative, qint64& index) {
  // The path is checked as the manifest gives it, before the base is put in front, so it cannot
  // lead out of the manifest's folder.
  if (!isSafeEntryName(relative)) return Lookup::Unsafe;
  QStringList parts;
  // Empty and "." parts are dropped to match the archive's spelling: with base "top/",
  // "./data//a.bin" is looked up as "top/data/a.bin".
  for (const QString& part : relative.split(QLatin1Char('/')))
    if (!part.isEmpty() && part != QLatin1String(".")) parts << part;
  const auto found = table.byName.constFind(base + parts.join(QLatin1Char('/')));
  if (parts.isEmpty() || found == table.byName.cend() ||
      entries[static_cast<size_t>(*found)].isDirectory())
    return Lookup::Missing;
  // Written only when the entry is found; otherwise the caller's value is left as it was.
  index = *found;
  return Lookup::Found;
}

} // namespace

std::expected<std::unique_ptr<ClipboardBackupArchiveReader>, ClipboardBackupOperationError>
ClipboardBackupArchiveReader::open(const QString& path,
                                   const ClipboardBackupArchiveLimits& limits) {
  auto zip = ZipReader::open(path);
  if (!zip) return std::unexpected(openFailure(zip.error(), path));
  const std::vector<ZipEntry>& entries = (*zip)->entries();
  auto table = readEntryTable(entries, limits);
  if (!table) return std::unexpected(table.error());
  const ZipEntry* manifest = table->manifest;

  std::unique_ptr<ClipboardBackupArchiveReader> reader(
      new ClipboardBackupArchiveReader(path, std::move(*zip), limits));
  const QString base = folderOf(manifest->name);
  // The budget covers the manifest and every payload the items refer to. With 100 bytes, a
  // manifest of 10 and two payloads of 50, it goes 90, 40, -10, and the second payload is refused.
  qint64 budget = limits.readBudgetBytes - manifest->size;
  if (budget < 0) return std::unexpected(clipboardBackupRefusedEntry(manifest->name));

  auto locate = [&](const QString& relative, qint64& index) {
    return locateEntry(*table, reader->zip_->entries(), base, relative, index);
  };
  auto spend = [&](qint64 index) {
    // Charges the declared size without reading. An entry that two items share is charged twice,
    // since record() would inflate it for each of them.
    budget -= reader->zip_->entries()[static_cast<size_t>(index)].size;
    return budget >= 0;
  };

  auto stream = reader->zip_->openEntry(manifest->index, readLimits(limits, true));
  if (!stream) return std::unexpected(clipboardBackupRefusedEntry(manifest->name));
  auto facts = ClipboardBackupManifestReader::read(
      [&](char* into, qint64 capacity) { return (*stream)->read(into, capacity); },
      limits.maxStringBytes,
      [&](ClipboardBackupManifestItem&& item) -> std::optional<ClipboardBackupOperationError> {
        // Runs for each item while the manifest is still being read, so the items need not all be
        // held unpacked at once.
        Item read;
        switch (locate(item.paths.content, read.contentEntry)) {
        case Lookup::Unsafe:
          return clipboardBackupRefusedEntry(item.paths.content);
        case Lookup::Missing:
          return ClipboardBackupOperationError::invalidArchive(
              AppLocalization::currentString(QStringLiteral("备份包缺少内容数据：")) +
              item.record.sourceID);
        case Lookup::Found:
          break;
        }
        if (!spend(read.contentEntry)) return clipboardBackupRefusedEntry(item.paths.content);
        for (auto [path, entry] : {std::pair{&item.paths.richText, &read.richTextEntry},
                                   std::pair{&item.paths.bookmark, &read.bookmarkEntry}}) {
          // Rich text and bookmark are optional: without a path the entry stays unset, and
          // record() skips it.
          if (!*path || (*path)->isEmpty()) continue;
          qint64 index = -1;
          switch (locate(**path, index)) {
          case Lookup::Unsafe:
            return clipboardBackupRefusedEntry(**path);
          case Lookup::Missing:
            return ClipboardBackupOperationError::invalidArchive(
                AppLocalization::currentString(QStringLiteral("备份包缺少附加数据：")) +
                (*path)->section(QLatin1Char('/'), -1));
          case Lookup::Found:
            break;
          }
          if (!spend(index)) return clipboardBackupRefusedEntry(**path);
          *entry = index;
        }
        // These fields stay beside the packed record, so they can be used without reading it back
        // and unpacking it.
        read.timestamp = item.record.timestamp;
        read.isPinned = item.record.isPinned;
        read.pinnedAt = item.record.pinnedAt;
        read.customCategoryIDsRaw = item.record.customCategoryIDsRaw;
        reader->keepPacked(read, packClipboardBackupRecord(item.record));
        reader->items_.push_back(std::move(read));
        return std::nullopt;
      });
  // Closes the manifest's stream on failure too, before the reader is handed out or dropped.
  stream->reset();
  if (!facts) return std::unexpected(facts.error());
  reader->categories_ = std::move(facts->categories);
  for (ClipboardBackupCategoryRecord& category : reader->categories_)
    category.name = normalizedCategoryName(category.name);
  return reader;
}

std::expected<QByteArray, ClipboardBackupOperationError>
ClipboardBackupArchiveReader::readPayload(qint64 entry) {
  // Whatever the cause, a failed read is reported as a refused entry under its name in the
  // archive.
  auto bytes = zip_->readEntry(entry, readLimits(limits_));
  if (!bytes)
    return std::unexpected(
        clipboardBackupRefusedEntry(zip_->entries()[static_cast<size_t>(entry)].name));
  return std::move(*bytes);
}

void ClipboardBackupArchiveReader::keepPacked(Item& item, QByteArray packed) {
  // When the spill store does not take the bytes they stay in memory, so this step cannot fail.
  // packedOffset is then left alone, and packed() relies on it being negative in that case.
  if (const std::optional<qint64> at = spill_.append(packed)) {
    item.packedOffset = *at;
    item.packedSize = packed.size();
  } else {
    item.packed = std::move(packed);
  }
}

// Gives nothing only when the spill store cannot return the bytes.
std::optional<QByteArray> ClipboardBackupArchiveReader::packed(const Item& item) const {
  if (item.packedOffset < 0) return item.packed;
  return spill_.read(item.packedOffset, item.packedSize);
}

ClipboardBackupRecord ClipboardBackupArchiveReader::fields(size_t index) const {
  // Bytes that cannot be read back are unpacked as an empty array here, without an error; record()
  // is the one that reports the failure.
  return unpackClipboardBackupRecord(packed(items_.at(index)).value_or(QByteArray()));
}

std::expected<ClipboardBackupRecord, ClipboardBackupOperationError>
ClipboardBackupArchiveReader::record(size_t index) {
  const Item& item = items_.at(index);
  // A record that cannot be read back is never inserted blank: the import stops and rolls back.
  const std::optional<QByteArray> kept = packed(item);
  // The spill store gives no reason for a failed read, so the message carries the system's general
  // input/output error text.
  if (!kept)
    return std::unexpected(ClipboardBackupOperationError::processFailed(
        QStringLiteral("%1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(EIO)))));
  ClipboardBackupRecord record = unpackClipboardBackupRecord(*kept);
  // Payloads are inflated here, for the one record asked for, and the first that fails gives up
  // the whole record.
  auto content = readPayload(item.contentEntry);
  if (!content) return std::unexpected(content.error());
  record.content = std::move(*content);
  for (auto [entry, into] : {std::pair{item.richTextEntry, &record.richTextData},
                             std::pair{item.bookmarkEntry, &record.fileBookmarkData}}) {
    if (!entry) continue;
    auto bytes = readPayload(*entry);
    if (!bytes) return std::unexpected(bytes.error());
    *into = std::move(*bytes);
  }
  return record;
}

} // namespace olvu
