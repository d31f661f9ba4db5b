/*
 * Defines which clipboard items still wait for text extraction and fetches their ids. One
 * predicate feeds both the partial index and the query, so the two conditions cannot drift apart.
 */
#include "store/pending_indexing_items.h"

#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "model/clipboard_item_list_filters.h"
#include "model/raw_enum.h"
#include "store/clipboard_item_lookup.h"

namespace olvu::PendingIndexingItems {
namespace {
using persistence::key;
using persistence::Predicate;

const persistence::EntityDescription& entity() {
  return persistence::PersistenceTraits<ClipboardItem>::entity();
}

} // namespace

Predicate predicate() {
  // Either pending status is enough for either type: an image with finished recognition still
  // matches while its file text status is pending.
  return ClipboardItemListFilters::live() &&
         (key("contentTypeRaw") == toRaw(ClipboardContentType::Image) ||
          key("contentTypeRaw") == toRaw(ClipboardContentType::File)) &&
         (key("ocrStatusRaw") == toRaw(OCRExtractionStatus::Pending) ||
          key("fileTextExtractionStatusRaw") == toRaw(FileTextExtractionStatus::Pending));
}

persistence::IndexDescription index() {
  return {"ClipboardItem", {"timestamp"}, predicate(), "pending_indexing"};
}

Expected<QList<QUuid>> ids(persistence::ModelContext& context) {
  QString sql = QStringLiteral("SELECT t.ZID FROM ZCLIPBOARDITEM AS t WHERE ");
  QVariantList binds;
  // Compiling completes the open WHERE clause and collects its bind values, so it has to come
  // before the ORDER BY is appended.
  if (auto compiled = predicate().compile(entity(), sql, binds); !compiled)
    return std::unexpected(compiled.error());
  // In the index's own order: any other makes the store prefer reading the table in that order.
  sql += QStringLiteral(" ORDER BY t.ZTIMESTAMP, t.Z_PK");
  return ClipboardItemLookup::itemIds(context, sql, binds);
}

} // namespace olvu::PendingIndexingItems
