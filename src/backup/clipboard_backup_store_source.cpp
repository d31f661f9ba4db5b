/*
 * Serves the store's live items and categories to an export out of one read transaction. `open()`
 * begins the read and loads a light outline of each item together with its row key; `record()` and
 * `payload()` then fetch one item's fields or one of its payloads by position in that list. The
 * destructor ends the read, so the context has to outlive the source.
 */
#include "backup/clipboard_backup_store_source.h"

#include "foundation/persistence/model_context.h"
#include "foundation/persistence/schema_mapping.h"
#include "foundation/uuid_text.h"
#include "model/clipboard_item.h"
#include "model/quick_paste_custom_category.h"

namespace olvu {

using persistence::FetchDescriptor;
using persistence::key;

namespace {

// How the table's content column is read (a text's content may be kept as its plain text).
QString contentSelection() {
  // The SQL expression comes from the entity's mapping, so the raw queries here need not know how
  // the content is stored.
  const auto& entity = persistence::PersistenceTraits<ClipboardItem>::entity();
  return persistence::attributeSelection(
      entity, persistence::attributeIndex(entity, QStringLiteral("content")),
      QStringLiteral("ZCLIPBOARDITEM"));
}

} // namespace

std::expected<std::unique_ptr<ClipboardBackupStoreSource>, Error>
ClipboardBackupStoreSource::open(persistence::ModelContext& context) {
  if (auto begun = context.beginRead(); !begun) return std::unexpected(begun.error());
  // Created as soon as the read has begun: every early return below destroys it, and its
  // destructor ends the read.
  std::unique_ptr<ClipboardBackupStoreSource> source(new ClipboardBackupStoreSource(context));
  // Only sizes and a prefix of up to 16 bytes of blob content are selected, so listing a large
  // store does not bring its payloads into memory. `Z_PK` settles the order of items with equal
  // timestamps. The text is built once and reused by later calls.
  static const QString outlineQuery =
      QStringLiteral("SELECT Z_PK, ZID, length(%1), length(ZRICHTEXTDATA), "
                     "length(ZFILEBOOKMARKDATA), ZCONTENTTYPERAW, substr(%1, 1, 16) "
                     "FROM ZCLIPBOARDITEM "
                     "WHERE ZSYNCDELETEDAT IS NULL ORDER BY ZTIMESTAMP DESC, Z_PK DESC")
          .arg(contentSelection());
  auto rows = context.queryRows(outlineQuery);
  if (!rows) return std::unexpected(rows.error());
  source->outlines_.reserve(rows->size());
  source->rows_.reserve(rows->size());
  for (const QVariantList& row : *rows) {
    // Both vectors get one entry per row, so an index means the same item in `rows_` and
    // `outlines_`.
    source->rows_.push_back(row.value(0).toLongLong());
    // The length of a NULL column is NULL in SQL and becomes 0 here, so an absent payload and an
    // empty one look alike in the outline.
    source->outlines_.push_back({row.value(1).toString(), row.value(2).toLongLong(),
                                 row.value(3).toLongLong(), row.value(4).toLongLong(),
                                 row.value(5).toString() == toRaw(ClipboardContentType::Image),
                                 row.value(6).toByteArray()});
  }
  // Deleted categories are left out; those with the same `sortIndex` follow by creation date.
  auto categories = context.fetch(FetchDescriptor<QuickPasteCustomCategory>()
                                      .where(key("syncDeletedAt").isNull())
                                      .sortedBy(QStringLiteral("sortIndex"))
                                      .sortedBy(QStringLiteral("createdAt")));
  if (!categories) return std::unexpected(categories.error());
  for (const auto& row : *categories) {
    const QuickPasteCustomCategory& c = row.object;
    source->categories_.push_back({c.id, c.name, c.sortIndex, c.createdAt, c.updatedAt});
  }
  return source;
}

ClipboardBackupStoreSource::~ClipboardBackupStoreSource() {
  context_.endRead();
}

std::expected<ClipboardBackupRecord, Error> ClipboardBackupStoreSource::record(size_t index) {
  // The outline keeps the id as text, so it is parsed back for the typed query.
  const QUuid id = QUuid::fromString(outlines_.at(index).sourceID);
  auto rows = context_.fetch(FetchDescriptor<ClipboardItem>().where(key("id") == id).limitedTo(1));
  if (!rows) return std::unexpected(rows.error());
  // A listed item that the fetch does not return is an error carrying its id, not an empty record.
  if (rows->empty()) return std::unexpected(Error::posix(ENOENT, outlines_.at(index).sourceID));
  const ClipboardItem& item = rows->front().object;
  // `content`, `richTextData` and `fileBookmarkData` stay unset in the result; their bytes are
  // obtained through `payload()`.
  ClipboardBackupRecord r;
  r.sourceID = uuidText(item.id);
  r.contentTypeRaw = item.contentTypeRaw;
  r.plainText = item.plainText;
  r.detectedLinkURLString = item.detectedLinkURLString;
  r.filePath = item.filePath;
  r.appBundleId = item.appBundleId;
  r.appName = item.appName;
  r.timestamp = item.timestamp;
  r.isFavorite = item.isFavorite;
  r.isPinned = item.isPinned;
  r.pinnedAt = item.pinnedAt;
  r.customCategoryIDsRaw = item.customCategoryIDsRaw;
  r.isFormatted = item.isFormatted;
  r.contentHash = item.contentHash;
  r.searchableFileText = item.searchableFileText;
  r.searchableFileKind = item.searchableFileKind;
  r.fileTextExtractionStatusRaw = item.fileTextExtractionStatusRaw;
  r.fileTextExtractedAt = item.fileTextExtractedAt;
  r.ocrText = item.ocrText;
  r.ocrStatusRaw = item.ocrStatusRaw;
  r.ocrSourceTypeRaw = item.ocrSourceTypeRaw;
  r.ocrExtractedAt = item.ocrExtractedAt;
  return r;
}

std::expected<QByteArray, Error> ClipboardBackupStoreSource::payload(size_t index,
                                                                     ClipboardBackupPayload kind) {
  // Indexed by the numeric value of `kind`, so the order content, rich text, bookmark must follow
  // the enumerators of `ClipboardBackupPayload`; reordering either side alone would return the
  // wrong column.
  static const QString queries[] = {
      QStringLiteral("SELECT %1 FROM ZCLIPBOARDITEM WHERE Z_PK = ?").arg(contentSelection()),
      QStringLiteral("SELECT ZRICHTEXTDATA FROM ZCLIPBOARDITEM WHERE Z_PK = ?"),
      QStringLiteral("SELECT ZFILEBOOKMARKDATA FROM ZCLIPBOARDITEM WHERE Z_PK = ?")};
  auto rows = context_.queryRows(queries[static_cast<int>(kind)],
                                 {QVariant::fromValue<qlonglong>(rows_.at(index))});
  if (!rows) return std::unexpected(rows.error());
  // A row that is not found gives empty bytes, as a NULL column does, whereas `record()` reports a
  // missing item as an error.
  if (rows->empty()) return QByteArray();
  return rows->front().value(0).toByteArray();
}

} // namespace olvu
