#pragma once

#include "foundation/error.h"
#include "model/quick_paste_custom_category.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

namespace olvu {

namespace persistence {
class ModelContext;
}

// From a source category id to the id of the target category that stands for it.
using CategoryIDMap = QHash<QUuid, QUuid>;

// Brings the live custom categories of one store into another: by id, else by name key
// (the normalised name, compared exactly), else as a copy with the source's id.
namespace CustomCategoryMerge {

// Merges the categories of `source` into `target` (changes stay pending in `target`, which
// the caller saves) and returns the id map. `mergeTime` stamps duplicates turned into
// tombstones. A source category whose id the target holds only as a tombstone deleted at or
// after the source's last change stays deleted (no merge, no copy, no map entry).
Expected<CategoryIDMap> mergeQuickPasteCustomCategories(persistence::ModelContext& source,
                                                        persistence::ModelContext& target,
                                                        const QDateTime& mergeTime);

// The newer side by resolvedSyncLastModifiedAt wins (a tie goes to the source).
void mergeQuickPasteCustomCategory(const QuickPasteCustomCategory& source,
                                   QuickPasteCustomCategory& target);

QuickPasteCustomCategory clonedQuickPasteCustomCategory(const QuickPasteCustomCategory& source);

} // namespace CustomCategoryMerge
} // namespace olvu
