#pragma once

#include "foundation/error.h"
#include "model/clipboard_item.h"
#include "store/custom_category_merge.h"

#include <QDateTime>
#include <QHash>

namespace olvu {

namespace persistence {
class ModelContext;
}

// Copies the clipboard data of one store into another without losing or doubling items: the
// custom categories first, then the items (matched by id, else by non-empty content hash,
// else copied with their id), then the recording blacklist (matched by exact bundle id).
// Only live rows (no syncDeletedAt) are matched and copied. Nothing is saved: the caller
// saves the target once after success, and a failure leaves both stores unchanged.
namespace StoreMerge {

// With `replaceTarget` the target's items, blacklist entries and categories are deleted
// first. `now` stamps duplicates the merge turns into tombstones.
Expected<void> mergeData(persistence::ModelContext& source, persistence::ModelContext& target,
                         bool replaceTarget, const QDateTime& now);

// Merges one item into another: the side with the later (or equal, for the source) timestamp
// provides the fields and its content hash; the older side only fills the target's gaps;
// favourite, pin and categories are united; the byte count follows the merged content.
void mergeClipboardItem(const ClipboardItem& source, ClipboardItem& target,
                        const CategoryIDMap& categoryIDMap);
void mergePinnedState(const ClipboardItem& source, ClipboardItem& target);
ClipboardItem clonedClipboardItem(const ClipboardItem& source, const CategoryIDMap& categoryIDMap);

} // namespace StoreMerge
} // namespace olvu
