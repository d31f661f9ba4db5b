/*
 * Merges the live custom categories of a source store into a target store and reports which target
 * id stands for each source id taken over. The target is read first: its tombstones become a table
 * of deletion times, and its live rows enter a working set indexed by id and by name key. Source
 * rows are matched against those indexes, and copies join them, so a later source row can match an
 * earlier one's copy. Nothing reaches the target context until the final write-back, so a failed
 * fetch leaves it unchanged.
 */
#include "store/custom_category_merge.h"

#include "foundation/persistence/model_context.h"
#include "store/merge_working_set.h"

namespace olvu::CustomCategoryMerge {
using persistence::FetchDescriptor;
using persistence::key;

namespace {

template <class V> void takeWhenAbsent(std::optional<V>& target, const std::optional<V>& source) {
  if (!target) target = source;
}

// The latest deletion time per id among the target's tombstones.
QHash<QUuid, QDateTime>
tombstoneTimes(const std::vector<persistence::Stored<QuickPasteCustomCategory>>& all) {
  // Two tombstones for one id, deleted at 10:00 and 11:00, give 11:00.
  QHash<QUuid, QDateTime> times;
  for (const auto& category : all) {
    if (!category->syncDeletedAt) continue;
    auto it = times.find(category->id);
    if (it == times.end() || *it < *category->syncDeletedAt)
      times.insert(category->id, *category->syncDeletedAt);
  }
  return times;
}

} // namespace

void mergeQuickPasteCustomCategory(const QuickPasteCustomCategory& source,
                                   QuickPasteCustomCategory& target) {
  const bool sourceWins =
      source.resolvedSyncLastModifiedAt() >= target.resolvedSyncLastModifiedAt();
  target.createdAt = std::min(source.createdAt, target.createdAt);
  if (sourceWins) {
    target.name = normalizedCategoryName(source.name);
    target.sortIndex = source.sortIndex;
    target.updatedAt = source.updatedAt;
    target.syncLastModifiedAt = source.syncLastModifiedAt;
    target.syncLastModifiedByDeviceID = source.syncLastModifiedByDeviceID;
    target.syncDeletedAt = source.syncDeletedAt;
    target.syncLastSyncedAt = source.syncLastSyncedAt;
    return;
  }
  // The target is the newer side here: it keeps its name and sort index, and the source only fills
  // sync fields that hold no value.
  target.updatedAt = std::max(source.updatedAt, target.updatedAt);
  takeWhenAbsent(target.syncLastModifiedAt, source.syncLastModifiedAt);
  takeWhenAbsent(target.syncLastModifiedByDeviceID, source.syncLastModifiedByDeviceID);
  takeWhenAbsent(target.syncDeletedAt, source.syncDeletedAt);
  takeWhenAbsent(target.syncLastSyncedAt, source.syncLastSyncedAt);
}

QuickPasteCustomCategory clonedQuickPasteCustomCategory(const QuickPasteCustomCategory& source) {
  return QuickPasteCustomCategory(source.id, source.name, source.sortIndex, source.createdAt,
                                  source.updatedAt, source.syncLastModifiedAt,
                                  source.syncLastModifiedByDeviceID, source.syncDeletedAt,
                                  source.syncLastSyncedAt);
}

Expected<CategoryIDMap> mergeQuickPasteCustomCategories(persistence::ModelContext& source,
                                                        persistence::ModelContext& target,
                                                        const QDateTime& mergeTime) {
  auto targetAll = target.fetch(FetchDescriptor<QuickPasteCustomCategory>());
  if (!targetAll) return std::unexpected(targetAll.error());
  // Has to run before the loop below, which moves the live rows out of targetAll.
  const QHash<QUuid, QDateTime> tombstones = tombstoneTimes(*targetAll);

  MergeWorkingSet<QuickPasteCustomCategory> working;
  QHash<QUuid, QuickPasteCustomCategory*> byId;
  std::vector<QuickPasteCustomCategory*> indexed; // in the target's order, one per id
  for (auto& stored : *targetAll) {
    if (stored->syncDeletedAt) continue;
    QuickPasteCustomCategory* category = working.adopt(std::move(stored));
    if (QuickPasteCustomCategory* first = byId.value(category->id)) {
      // Merge first, tombstone second: either branch of the merge can pass a deletion time on, so
      // stamping the duplicate earlier would delete the category that is kept.
      mergeQuickPasteCustomCategory(*category, *first);
      category->syncDeletedAt = mergeTime;
      category->syncLastModifiedAt = mergeTime;
      category->syncLastSyncedAt.reset();
      continue;
    }
    byId.insert(category->id, category);
    indexed.push_back(category);
  }
  // Built once the duplicates are folded in, since a merge can change the kept category's name. Of
  // several categories with one name key, the first fetched holds it.
  QHash<QString, QuickPasteCustomCategory*> byName;
  for (QuickPasteCustomCategory* category : indexed) {
    const QString nameKey = normalizedCategoryName(category->name);
    if (!nameKey.isEmpty() && !byName.contains(nameKey)) byName.insert(nameKey, category);
  }

  auto sourceAll =
      source.fetch(FetchDescriptor<QuickPasteCustomCategory>(key("syncDeletedAt").isNull())
                       .sortedBy(QStringLiteral("sortIndex"))
                       .sortedBy(QStringLiteral("createdAt")));
  if (!sourceAll) return std::unexpected(sourceAll.error());

  CategoryIDMap map;
  for (const auto& stored : *sourceAll) {
    const QuickPasteCustomCategory& category = stored.object;
    const QString nameKey = normalizedCategoryName(category.name);
    if (nameKey.isEmpty()) continue;
    if (QuickPasteCustomCategory* match = byId.value(category.id)) {
      mergeQuickPasteCustomCategory(category, *match);
      map.insert(category.id, match->id);
      byName.insert(nameKey, match);
      continue;
    }
    // Reached only when no live target category has this id. With a deletion at 12:00, a source
    // last changed at 11:00 or 12:00 is skipped; one changed at 12:01 goes on to the name match or
    // the copy.
    const auto tombstone = tombstones.constFind(category.id);
    if (tombstone != tombstones.constEnd() && *tombstone >= category.resolvedSyncLastModifiedAt()) {
      continue; // deleted in the target after the source last changed it
    }
    if (QuickPasteCustomCategory* match = byName.value(nameKey)) {
      mergeQuickPasteCustomCategory(category, *match);
      map.insert(category.id, match->id);
      continue;
    }
    // When two source categories share a name key and both are new to the target, the first in
    // sort order is copied, the second merges into that copy, and both ids map to the first one's
    // id.
    QuickPasteCustomCategory* copy = working.create(clonedQuickPasteCustomCategory(category));
    byId.insert(copy->id, copy);
    byName.insert(nameKey, copy);
    map.insert(category.id, copy->id);
  }
  working.writeBack(target);
  return map;
}

} // namespace olvu::CustomCategoryMerge
