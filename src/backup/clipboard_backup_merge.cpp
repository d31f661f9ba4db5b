/*
 * Brings the records of an opened archive into the clipboard store. Duplicate keys are computed
 * first; one transaction then covers an index of the live items, the matching of categories, and a
 * walk over the records that folds each one into a stored item or inserts it as new. The index is
 * the state that walk shares: an insertion adds its key, so a later record with the same key meets
 * the item just inserted. Once the transaction is begun, errors pass through `failed`, which rolls
 * the context back.
 */
#include "backup/clipboard_backup_merge.h"

#include "backup/clipboard_backup_duplicate_keys.h"

#include "foundation/json_date.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/text/trimming.h"
#include "foundation/uuid_text.h"
#include "foundation/worker_pool.h"
#include "model/clipboard_content_hashing.h"
#include "model/clipboard_item.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_custom_category.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace olvu {
namespace {

using persistence::FetchDescriptor;
using persistence::key;
namespace IDList = QuickPasteCustomCategoryIDList;

std::optional<ClipboardContentType> contentTypeOf(const ClipboardBackupRecord& record) {
  return enumFromRaw<ClipboardContentType>(record.contentTypeRaw);
}

// Builds the stored item by moving texts and payloads out of `r`. `hash` is the duplicate key, not
// the record's own hash, so a later import finds the item in the index under the same key.
// `categories` must already hold store ids, not archive ids.
ClipboardItem newItem(ClipboardBackupRecord&& r, const QString& hash,
                      const std::optional<QString>& categories) {
  ClipboardItem item;
  item.id = QUuid::createUuid();
  // Taken before the next line moves the bytes away; afterwards the size would no longer be
  // reliable.
  item.contentByteCount = r.content.size();
  item.content = std::move(r.content);
  item.contentTypeRaw = toRaw(contentTypeOf(r).value_or(ClipboardContentType::Text));
  item.plainText = std::move(r.plainText);
  item.detectedLinkURLString = std::move(r.detectedLinkURLString);
  item.filePath = std::move(r.filePath);
  item.fileBookmarkData = std::move(r.fileBookmarkData);
  item.appBundleId = std::move(r.appBundleId);
  item.appName = std::move(r.appName);
  item.timestamp = r.timestamp;
  item.isFavorite = r.isFavorite;
  item.isPinned = r.isPinned;
  // An unpinned item gets the distant past whatever date the archive carries, which keeps the date
  // comparison in `mergeIntoStored` meaningful.
  item.pinnedAt = r.isPinned ? r.pinnedAt : JsonDate::distantPast();
  item.customCategoryIDsRaw = categories;
  item.isFormatted = r.isFormatted;
  item.contentHash = hash;
  item.richTextData = std::move(r.richTextData);
  item.searchableFileText = std::move(r.searchableFileText);
  item.searchableFileKind = std::move(r.searchableFileKind);
  // Raw texts arrive unchecked, so a status this build does not know becomes `NotNeeded`; the OCR
  // status is handled likewise, while an unknown OCR source becomes absent.
  item.fileTextExtractionStatusRaw =
      toRaw(enumFromRaw<FileTextExtractionStatus>(r.fileTextExtractionStatusRaw)
                .value_or(FileTextExtractionStatus::NotNeeded));
  item.fileTextExtractedAt = r.fileTextExtractedAt;
  item.ocrText = std::move(r.ocrText);
  item.ocrStatusRaw = toRaw(
      enumFromRaw<OCRExtractionStatus>(r.ocrStatusRaw).value_or(OCRExtractionStatus::NotNeeded));
  const auto source = enumFromRaw<OCRSourceType>(r.ocrSourceTypeRaw);
  item.ocrSourceTypeRaw = source ? std::optional(toRaw(*source)) : std::nullopt;
  item.ocrExtractedAt = r.ocrExtractedAt;
  return item;
}

// Live items by duplicate key: only they seed the index, so a record matching a deleted item
// is inserted.
std::expected<QHash<QString, QUuid>, Error> liveItemIndex(persistence::ModelContext& context,
                                                          size_t incoming) {
  QHash<QString, QUuid> index;
  // Rows come in primary key order and the loop keeps the first id per hash, so among live items
  // sharing a hash the one with the lowest key receives the merges.
  auto rows = context.queryRows(QStringLiteral(
      "SELECT ZCONTENTHASH, ZID FROM ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL AND "
      "ZCONTENTHASH IS NOT NULL AND ZCONTENTHASH <> '' ORDER BY Z_PK"));
  if (!rows) return std::unexpected(rows.error());
  // Room for the incoming records too, since each one inserted during the merge adds a key.
  index.reserve(static_cast<qsizetype>(rows->size() + incoming));
  for (const QVariantList& row : *rows) {
    const std::optional<QUuid> id = uuidFromText(row.value(1).toString());
    if (id && !index.contains(row.value(0).toString())) index.insert(row.value(0).toString(), *id);
  }
  return index;
}

// The archive's categories met by name with the stored ones, a new one inserted for each the
// store lacks; what each archive id became.
std::expected<QHash<QUuid, QUuid>, Error>
mergeCategories(persistence::ModelContext& context, const ClipboardBackupArchiveReader& archive) {
  // Fetched without a filter on deletion: deleted categories are passed over when matching names,
  // but their ids still count as taken further down.
  auto stored = context.fetch(FetchDescriptor<QuickPasteCustomCategory>());
  if (!stored) return std::unexpected(stored.error());
  std::vector<QuickPasteCustomCategory> categories;
  for (auto& row : *stored)
    categories.push_back(std::move(row.object));
  QHash<QUuid, QUuid> idMap;
  for (const ClipboardBackupCategoryRecord& incoming : archive.categories()) {
    const QString name = normalizedCategoryName(incoming.name);
    // A name that normalizes to nothing gets no entry in `idMap`, so records that refer to this
    // category lose the reference.
    if (name.isEmpty()) continue;
    const auto match = std::ranges::find_if(categories, [&](const QuickPasteCustomCategory& c) {
      return !c.syncDeletedAt && QuickPasteCustomCategoryNamePolicy::matches(c.name, name);
    });
    if (match != categories.end()) {
      idMap.insert(incoming.id, match->id);
      continue;
    }
    // The archive's id is kept when it is free. If the store holds a deleted category with id A
    // and the archive brings a live A, the new category gets a fresh id B and the map sends A to
    // B.
    const bool idTaken = std::ranges::any_of(
        categories, [&](const QuickPasteCustomCategory& c) { return c.id == incoming.id; });
    QuickPasteCustomCategory created(idTaken ? QUuid::createUuid() : incoming.id, name,
                                     incoming.sortIndex, incoming.createdAt, incoming.updatedAt);
    context.insert(created);
    // Added to the list searched above, so a second archive category with a matching name maps to
    // this one and creates no twin.
    categories.push_back(created);
    idMap.insert(incoming.id, created.id);
  }
  return idMap;
}

// A duplicate's categories and pin merged into the stored item; counts each kind of change.
bool mergeIntoStored(ClipboardItem& item, const ClipboardBackupArchiveReader::Item& r,
                     const QList<QUuid>& mapped, qint64& categoryMerges, qint64& pinMerges) {
  bool changed = false;
  const QList<QUuid> own = IDList::ids(item.customCategoryIDsRaw);
  const QList<QUuid> merged = IDList::normalized(own + mapped);
  // The raw list is rewritten and counted only when the normalized union differs from what the
  // item already has.
  if (merged != own) {
    item.customCategoryIDsRaw = IDList::rawValue(merged);
    ++categoryMerges;
    changed = true;
  }
  // A pin is only added or moved later, never removed. With the item pinned at 10:00, a record
  // pinned at 12:00 moves it to 12:00 and one pinned at 09:00 changes nothing; an unpinned item
  // takes any pin. Other fields of the duplicate, such as `isFavorite`, are not taken over.
  if (r.isPinned && (!item.isPinned || r.pinnedAt > item.pinnedAt)) {
    item.isPinned = true;
    item.pinnedAt = r.pinnedAt;
    ++pinMerges;
    changed = true;
  }
  return changed;
}

} // namespace

QString clipboardBackupDuplicateKey(const ClipboardBackupRecord& record) {
  // An unknown raw type gives an empty optional, which equals neither `Text` nor `Link`, so such a
  // record takes the hash path below.
  const auto type = contentTypeOf(record);
  if (type == ClipboardContentType::Text || type == ClipboardContentType::Link)
    return ClipboardContentHashing::stableTextHash(record.plainText);
  const QString stored = text::trimmedWhitespaceAndNewlines(record.contentHash);
  if (!stored.isEmpty()) return stored;
  if (!record.content.isEmpty()) return ClipboardContentHashing::bytesHash(record.content);
  return ClipboardContentHashing::bytesHash(record.plainText.toUtf8());
}

std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError>
mergeClipboardBackup(persistence::ModelContext& context, ClipboardBackupArchiveReader& archive) {
  const std::vector<ClipboardBackupArchiveReader::Item>& items = archive.items();
  ClipboardBackupMergeOutcome outcome;
  outcome.summary.sourcePath = archive.path();
  outcome.summary.totalCount = static_cast<qint64>(items.size());
  auto failed = [&](ClipboardBackupOperationError error) {
    context.rollback();
    return std::unexpected(std::move(error));
  };
  auto storeFailed = [&](const Error& error) {
    return failed(ClipboardBackupOperationError::persistenceFailed(error.description));
  };

  // Keys first (the texts' hashes are the costly part), before the store is locked.
  auto hashed = clipboardBackupDuplicateKeys(archive, workerPool());
  // Returned without a rollback, as no transaction has begun yet.
  if (!hashed) return std::unexpected(hashed.error());
  const std::vector<QString> keys = std::move(*hashed);

  // Begun before the index is read, so the live items cannot be changed by another writer between
  // the lookup and the save.
  if (auto begun = context.beginTransaction(); !begun) return storeFailed(begun.error());

  auto liveIndex = liveItemIndex(context, items.size());
  if (!liveIndex) return storeFailed(liveIndex.error());
  QHash<QString, QUuid>& index = *liveIndex;
  auto categoryIDs = mergeCategories(context, archive);
  if (!categoryIDs) return storeFailed(categoryIDs.error());
  const QHash<QUuid, QUuid>& idMap = *categoryIDs;

  // Positions are sorted, not the items, because `keys[i]` and `archive.record(i)` go by archive
  // position. Timestamps 30, 10, 20 give the order 1, 2, 0; equal timestamps keep their archive
  // order.
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::ranges::stable_sort(
      order, [&](size_t a, size_t b) { return items[a].timestamp < items[b].timestamp; });
  qint64 categoryMerges = 0;
  qint64 pinMerges = 0;
  for (const size_t i : order) {
    const ClipboardBackupArchiveReader::Item& r = items[i];
    QList<QUuid> mapped;
    for (const QUuid& id : IDList::ids(r.customCategoryIDsRaw))
      if (const auto to = idMap.constFind(id); to != idMap.cend()) mapped << *to;

    if (const auto existing = index.constFind(keys[i]); existing != index.cend()) {
      // Counted as skipped even if its categories or pin change the stored item below.
      ++outcome.summary.skippedCount;
      auto found = context.fetch(
          FetchDescriptor<ClipboardItem>().where(key("id") == *existing).limitedTo(1));
      if (!found) return storeFailed(found.error());
      // An indexed item that the fetch does not find leaves the record skipped; it is not inserted
      // instead.
      if (found->empty()) continue;
      auto& item = found->front();
      if (mergeIntoStored(item.object, r, mapped, categoryMerges, pinMerges)) context.update(item);
      continue;
    }
    // Payloads are read here, one record at a time and only for records to be inserted; a failed
    // read undoes the insertions made so far.
    auto full = archive.record(i);
    if (!full) return failed(full.error());
    const auto inserted =
        context.insert(newItem(std::move(*full), keys[i], IDList::rawValue(mapped)));
    index.insert(keys[i], inserted.object.id);
    ++outcome.summary.importedCount;
  }

  // Ends without a commit only if nothing was inserted, no archive category had a usable name and
  // no duplicate changed a stored item. `saved` then stays false, and `importClipboardBackup`
  // skips the checkpoint wait.
  if (outcome.summary.importedCount == 0 && idMap.isEmpty() && categoryMerges == 0 &&
      pinMerges == 0) {
    context.rollback();
    return outcome;
  }
  if (auto saved = context.save(); !saved) return storeFailed(saved.error());
  outcome.saved = true;
  return outcome;
}

std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError>
importClipboardBackup(persistence::ModelContainer& container, const QString& path,
                      const ClipboardBackupArchiveLimits& limits) {
  std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError> merged;
  {
    // The enclosing block destroys the context and the reader before the checkpoints are waited
    // for; `merged` is declared outside it to survive.
    auto reader = ClipboardBackupArchiveReader::open(path, limits);
    if (!reader) return std::unexpected(reader.error());
    auto context = container.makeContext();
    if (!context)
      return std::unexpected(
          ClipboardBackupOperationError::persistenceFailed(context.error().description));
    merged = mergeClipboardBackup(**context, **reader);
  }
  if (merged && merged->saved) container.waitForCheckpoints();
  return merged;
}

} // namespace olvu
