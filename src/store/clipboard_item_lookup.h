#pragma once

#include "foundation/error.h"
#include "foundation/persistence/persistent_model.h"
#include "model/clipboard_item.h"

#include <QList>
#include <QSet>

#include <optional>
#include <vector>

namespace olvu {

namespace persistence {
class ModelContext;
}

using StoredClipboardItem = persistence::Stored<ClipboardItem>;

// The look-ups of history items that capture, indexing, cleanup and the stack list share.
// Every one of them ignores items that sync has marked deleted.
namespace ClipboardItemLookup {

// The live item with this id (payloads not loaded), or none.
Expected<std::optional<StoredClipboardItem>> liveItem(persistence::ModelContext& context,
                                                      const QUuid& id);

// As liveItem; a failed fetch writes "Failed to fetch clipboard item <id>: <description>"
// to the system log and gives none.
std::optional<StoredClipboardItem> clipboardItem(persistence::ModelContext& context,
                                                 const QUuid& id);

// The most recent live item with this content hash and the same kind of content (payloads
// not loaded), or none. Kinds stay apart because a path copied as text and the file at that
// path can hash alike (the text hash folds case).
Expected<std::optional<StoredClipboardItem>> duplicateItem(persistence::ModelContext& context,
                                                           const QString& contentHash,
                                                           ClipboardContentType kind);

// The newest `limit` live items, newest first; none for a limit below 1. A failed fetch
// writes "Failed to fetch recent clipboard items: <description>" to the system log.
std::vector<StoredClipboardItem> recentClipboardItems(persistence::ModelContext& context,
                                                      int limit);

// The item ids a query of the app's own text selects as its first column, in its order;
// values that are no UUID are skipped.
Expected<QList<QUuid>> itemIds(persistence::ModelContext& context, const QString& sql,
                               const QVariantList& binds = {});

// Which of `ids` name a stored row, sync-deleted ones included, asked a few hundred ids at a
// time through the id index: the read follows the ids asked about, never the history's length.
Expected<QSet<QUuid>> storedIdsAmong(persistence::ModelContext& context, const QList<QUuid>& ids);

} // namespace ClipboardItemLookup
} // namespace olvu
