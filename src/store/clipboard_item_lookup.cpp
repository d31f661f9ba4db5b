/*
 * Looks up stored clipboard items by id, content or age, and checks which ids are stored. The item
 * lookups skip rows whose syncDeletedAt is set; the id queries run plain SQL and return whatever
 * it selects. Functions returning Expected hand a failed query to the caller, while clipboardItem
 * and recentClipboardItems log it and return nothing.
 */
#include "store/clipboard_item_lookup.h"

#include "foundation/persistence/model_context.h"
#include "foundation/uuid_text.h"
#include "platform/system_log.h"

namespace olvu::ClipboardItemLookup {
namespace {
using persistence::FetchDescriptor;
using persistence::key;

const QString kLogCategory = QStringLiteral("store");

// Ids bound to one statement; a short last batch repeats its first id, so every batch runs
// the one cached statement.
constexpr qsizetype kIdsPerQuery = 256;

// Keeps three outcomes apart: an error when the fetch failed, an empty optional when no row
// matched, and otherwise the first row, moved out of the result.
Expected<std::optional<StoredClipboardItem>> first(persistence::ModelContext& context,
                                                   const FetchDescriptor<ClipboardItem>& request) {
  auto rows = context.fetch(request);
  if (!rows) return std::unexpected(rows.error());
  if (rows->empty()) return std::optional<StoredClipboardItem>();
  return std::optional<StoredClipboardItem>(std::move(rows->front()));
}

} // namespace

Expected<std::optional<StoredClipboardItem>> liveItem(persistence::ModelContext& context,
                                                      const QUuid& id) {
  return first(context, FetchDescriptor<ClipboardItem>()
                            .where(key("id") == id && key("syncDeletedAt").isNull())
                            .limitedTo(1));
}

std::optional<StoredClipboardItem> clipboardItem(persistence::ModelContext& context,
                                                 const QUuid& id) {
  auto found = liveItem(context, id);
  // A missing item is a successful lookup with an empty optional, so it is returned here without a
  // log entry. Only a failed fetch reaches the lines below, and the caller sees both cases as
  // nullopt.
  if (found) return std::move(*found);
  SystemLog::error(kLogCategory, QStringLiteral("Failed to fetch clipboard item ") + uuidText(id) +
                                     QStringLiteral(": ") + found.error().description);
  return std::nullopt;
}

Expected<std::optional<StoredClipboardItem>> duplicateItem(persistence::ModelContext& context,
                                                           const QString& contentHash,
                                                           ClipboardContentType kind) {
  // Kinds of content: images, files, and the text-like rest (text, links, code, and rows
  // whose type reads as text).
  const QString image = toRaw(ClipboardContentType::Image);
  const QString file = toRaw(ClipboardContentType::File);
  persistence::Predicate sameKind;
  if (kind == ClipboardContentType::Image || kind == ClipboardContentType::File) {
    // Images match only images and files only files. Any other kind takes the last branch, so a
    // text can be the duplicate of a link or code row with the same hash.
    sameKind = key("contentTypeRaw") == (kind == ClipboardContentType::Image ? image : file);
  } else {
    // The null test is needed because in SQL a null is neither in a list nor outside it; without
    // it, rows with no stored type would drop out.
    sameKind =
        key("contentTypeRaw").isNull() || !key("contentTypeRaw").in(QVariantList{image, file});
  }
  // Several rows may share the hash, and the sort by timestamp decides which one is returned.
  return first(context, FetchDescriptor<ClipboardItem>()
                            .where(key("contentHash") == contentHash &&
                                   key("syncDeletedAt").isNull() && sameKind)
                            .sortedBy(QStringLiteral("timestamp"), false)
                            .limitedTo(1));
}

std::vector<StoredClipboardItem> recentClipboardItems(persistence::ModelContext& context,
                                                      int limit) {
  // A limit of zero or less gives an empty list without asking the store.
  if (limit < 1) return {};
  auto rows = context.fetch(FetchDescriptor<ClipboardItem>()
                                .where(key("syncDeletedAt").isNull())
                                .sortedBy(QStringLiteral("timestamp"), false)
                                .limitedTo(limit));
  if (rows) return std::move(*rows);
  SystemLog::error(kLogCategory, QStringLiteral("Failed to fetch recent clipboard items: ") +
                                     rows.error().description);
  return {};
}

Expected<QList<QUuid>> itemIds(persistence::ModelContext& context, const QString& sql,
                               const QVariantList& binds) {
  auto rows = context.queryRows(sql, binds);
  if (!rows) return std::unexpected(rows.error());
  QList<QUuid> ids;
  ids.reserve(static_cast<qsizetype>(rows->size()));
  for (const QVariantList& row : *rows) {
    // The statement must select the id as its first column. Text that does not parse as an id is
    // skipped, so the list can be shorter than the rows.
    if (auto id = uuidFromText(row.value(0).toString())) ids << *id;
  }
  return ids;
}

Expected<QSet<QUuid>> storedIdsAmong(persistence::ModelContext& context, const QList<QUuid>& ids) {
  QSet<QUuid> stored;
  if (ids.isEmpty()) return stored;
  // There is no condition on syncDeletedAt, so a row marked as deleted still counts as stored. The
  // text holds one placeholder here and 255 from the next line, 256 in all.
  QString sql = QStringLiteral("SELECT ZID FROM ZCLIPBOARDITEM WHERE ZID IN (?");
  sql += QStringLiteral(",?").repeated(kIdsPerQuery - 1) + QLatin1Char(')');
  for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery) {
    const QList<QUuid> batch = ids.mid(from, kIdsPerQuery);
    QVariantList binds;
    binds.reserve(kIdsPerQuery);
    // All placeholders need a value. With 300 ids the second batch holds 44, and its first id
    // fills the other 212 places; repeats in an IN list add no rows.
    for (qsizetype i = 0; i < kIdsPerQuery; ++i)
      binds << uuidText(batch.value(i, batch.front()));
    auto found = itemIds(context, sql, binds);
    // One failed batch fails the whole call, so the caller cannot take a partial set for a
    // complete answer.
    if (!found) return std::unexpected(found.error());
    for (const QUuid& id : *found)
      stored.insert(id);
  }
  return stored;
}

} // namespace olvu::ClipboardItemLookup
