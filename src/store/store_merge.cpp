/*
 * Merges one clipboard history into another through two open contexts, leaving the save to the
 * caller, who can drop the target context to discard everything. Categories go first, because they
 * yield the id map that the items need. The target's items are then indexed by id and content
 * hash, and each live source item is merged into its match, skipped as deleted, or cloned. Changes
 * to items collect in a working set that is written back once, and the blacklist follows.
 */
#include "store/store_merge.h"

#include "foundation/persistence/model_context.h"
#include "model/blacklist_app.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_custom_category.h"
#include "store/clipboard_item_merge_rules.h"
#include "store/merge_working_set.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace olvu::StoreMerge {
using persistence::FetchDescriptor;
using persistence::ModelContext;

namespace {

template <class V> void fill(std::optional<V>& target, const std::optional<V>& source) {
  if (!target) target = source;
}

// Wrapping the member pointers in types lets fields of different types be compared; a plain ==
// between such pointers would not compile.
template <auto Field> struct FieldTag {};
template <auto A, auto B> constexpr bool kSameField = std::is_same_v<FieldTag<A>, FieldTag<B>>;

// The value the newer side gives a field. Raw enumeration texts go as the case they read as,
// so a text this version does not know is not spread to the other store.
template <auto Field> auto newerValue(const ClipboardItem& source) {
  if constexpr (kSameField<Field, &ClipboardItem::contentTypeRaw>)
    return toRaw(source.contentType());
  else if constexpr (kSameField<Field, &ClipboardItem::fileTextExtractionStatusRaw>)
    return toRaw(source.fileTextExtractionStatus());
  else if constexpr (kSameField<Field, &ClipboardItem::ocrStatusRaw>)
    return toRaw(source.ocrStatus());
  else if constexpr (kSameField<Field, &ClipboardItem::ocrSourceTypeRaw>)
    return source.ocrSourceType() ? std::optional(toRaw(*source.ocrSourceType())) : std::nullopt;
  else
    return source.*Field;
}

// Every field of the item has exactly one merge rule.
#define OLVU_MERGE_FIELD_NAME(name, ...) std::string_view(#name),
constexpr std::string_view kItemFields[] = {OLVU_CLIPBOARD_ITEM_FIELDS(OLVU_MERGE_FIELD_NAME)};
constexpr std::string_view kRuledFields[] = {
    OLVU_CLIPBOARD_ITEM_MERGE_RULES(OLVU_MERGE_FIELD_NAME)};
#undef OLVU_MERGE_FIELD_NAME
// The equal sizes and the count of one together rule out missing, doubled and unknown names. If
// one field were listed twice in place of another, the sizes would still match, but the missing
// field would count 0.
constexpr bool everyItemFieldHasOneMergeRule() {
  if (std::size(kItemFields) != std::size(kRuledFields)) return false;
  for (const std::string_view field : kItemFields) {
    if (std::ranges::count(kRuledFields, field) != 1) return false;
  }
  return true;
}
static_assert(everyItemFieldHasOneMergeRule(),
              "a clipboard item field is missing from OLVU_CLIPBOARD_ITEM_MERGE_RULES: say "
              "whether the store merge copies it or leaves it to its own rule");

// An id without an entry in the map stays as it is, so an empty map changes no id.
QList<QUuid> mapped(const std::optional<QString>& raw, const CategoryIDMap& map) {
  QList<QUuid> ids = QuickPasteCustomCategoryIDList::ids(raw);
  for (QUuid& id : ids)
    id = map.value(id, id);
  return QuickPasteCustomCategoryIDList::normalized(ids);
}

// What the source last changed, for comparing with a deletion in the target.
QDateTime lastChange(const ClipboardItem& item) {
  return item.syncLastModifiedAt.value_or(item.timestamp);
}

// The fetch has no condition, so rows marked as deleted go too.
template <persistence::PersistentModel T> Expected<void> removeAll(ModelContext& context) {
  auto rows = context.fetch(FetchDescriptor<T>());
  if (!rows) return std::unexpected(rows.error());
  for (const auto& row : *rows)
    context.remove(row);
  return {};
}

// The pointers come from the working set passed to the function below, so that set must outlive
// this struct. An id can be live and have a tombstone as well.
struct TargetItems {
  QHash<QUuid, ClipboardItem*> byId;
  std::vector<ClipboardItem*> live;   // one per id, in fetch order
  QHash<QUuid, QDateTime> tombstones; // latest deletion time per id
};

// Indexes the target's live items by id; a later live item with an id already indexed is
// merged into the first and becomes a tombstone stamped with `repairDate`.
Expected<TargetItems> reconcileDuplicateClipboardItems(ModelContext& target,
                                                       MergeWorkingSet<ClipboardItem>& working,
                                                       const QDateTime& repairDate) {
  auto rows = target.fetch(FetchDescriptor<ClipboardItem>().withPayload());
  if (!rows) return std::unexpected(rows.error());
  TargetItems items;
  for (auto& row : *rows) {
    if (row->syncDeletedAt) {
      auto it = items.tombstones.find(row->id);
      if (it == items.tombstones.end() || *it < *row->syncDeletedAt) {
        items.tombstones.insert(row->id, *row->syncDeletedAt);
      }
      continue;
    }
    // Duplicates are adopted too, because the deletion stamp they get below has to be written back
    // with the other changes.
    ClipboardItem* item = working.adopt(std::move(row));
    if (ClipboardItem* first = items.byId.value(item->id)) {
      // Both rows belong to the target and use its category ids, hence the empty map. The
      // duplicate is not entered in `tombstones`: its id is in byId, which mergeData asks first.
      mergeClipboardItem(*item, *first, {});
      item->syncDeletedAt = repairDate;
      item->syncLastModifiedAt = repairDate;
      item->syncLastSyncedAt.reset();
      continue;
    }
    items.byId.insert(item->id, item);
    items.live.push_back(item);
  }
  return items;
}

Expected<void> mergeBlacklist(ModelContext& source, ModelContext& target) {
  auto targetRows = target.fetch(FetchDescriptor<BlacklistApp>());
  if (!targetRows) return std::unexpected(targetRows.error());
  MergeWorkingSet<BlacklistApp> working;
  QHash<QString, BlacklistApp*> byBundle;
  for (auto& row : *targetRows) {
    if (BlacklistApp* first = byBundle.value(row->bundleId)) {
      // The dates are compared before the next line raises the kept one; the other way round, an
      // older row could no longer be told from a newer one. On equal dates the later row's name
      // wins.
      if (row->addedDate >= first->addedDate) first->appName = row->appName;
      first->addedDate = std::max(first->addedDate, row->addedDate);
      target.remove(row);
      continue;
    }
    // Copied out first, because the row is moved from in the next statement and arguments have no
    // fixed order of evaluation.
    const QString bundleId = row->bundleId;
    byBundle.insert(bundleId, working.adopt(std::move(row)));
  }
  auto sourceRows = source.fetch(FetchDescriptor<BlacklistApp>());
  if (!sourceRows) return std::unexpected(sourceRows.error());
  for (const auto& row : *sourceRows) {
    if (BlacklistApp* match = byBundle.value(row->bundleId)) {
      // The source's name wins whatever the dates are, while the later date is kept.
      match->appName = row->appName;
      match->addedDate = std::max(match->addedDate, row->addedDate);
      continue;
    }
    byBundle.insert(row->bundleId,
                    working.create(BlacklistApp(row->bundleId, row->appName, row->addedDate)));
  }
  working.writeBack(target);
  return {};
}

} // namespace

// A pin on either side survives, and an unpinned source changes nothing. The date of an unpinned
// target is ignored: unpinned with 12:00 and a source pinned at 09:00 gives pinned at 09:00. If
// both are pinned, the later date wins.
void mergePinnedState(const ClipboardItem& source, ClipboardItem& target) {
  if (!source.isPinned) return;
  if (!target.isPinned) {
    target.isPinned = true;
    target.pinnedAt = source.pinnedAt;
  } else if (source.pinnedAt > target.pinnedAt) {
    target.pinnedAt = source.pinnedAt;
  }
}

void mergeClipboardItem(const ClipboardItem& source, ClipboardItem& target,
                        const CategoryIDMap& categoryIDMap) {
  // The result is the union of both sides. Only the source's ids pass through the map, since the
  // target's are already its own.
  QList<QUuid> categories = QuickPasteCustomCategoryIDList::ids(target.customCategoryIDsRaw);
  categories += mapped(source.customCategoryIDsRaw, categoryIDMap);
  target.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(categories);

  // A tie goes to the source. The comparison has to precede the update of target.timestamp further
  // down.
  if (source.timestamp >= target.timestamp) {
// Each field's rule picks one of these macros by name. With a newer source, both Newer and
// NewerOrGap overwrite the target, even with an empty value; OwnRule expands to nothing and leaves
// the field to the code around this block.
#define OLVU_MERGE_NEWER_Newer(field) target.field = newerValue<&ClipboardItem::field>(source);
#define OLVU_MERGE_NEWER_NewerOrGap(field) OLVU_MERGE_NEWER_Newer(field)
#define OLVU_MERGE_NEWER_OwnRule(field)
#define OLVU_MERGE_NEWER(field, rule) OLVU_MERGE_NEWER_##rule(field)
    OLVU_CLIPBOARD_ITEM_MERGE_RULES(OLVU_MERGE_NEWER)
#undef OLVU_MERGE_NEWER
#undef OLVU_MERGE_NEWER_OwnRule
#undef OLVU_MERGE_NEWER_NewerOrGap
#undef OLVU_MERGE_NEWER_Newer
  } else {
    // The target keeps its content and with it its own content hash.
#define OLVU_MERGE_GAP_Newer(field)
// With a newer target, NewerOrGap takes the source's value only where the target has none, and
// Newer takes nothing.
#define OLVU_MERGE_GAP_NewerOrGap(field) fill(target.field, source.field);
#define OLVU_MERGE_GAP_OwnRule(field)
#define OLVU_MERGE_GAP(field, rule) OLVU_MERGE_GAP_##rule(field)
    OLVU_CLIPBOARD_ITEM_MERGE_RULES(OLVU_MERGE_GAP)
#undef OLVU_MERGE_GAP
#undef OLVU_MERGE_GAP_OwnRule
#undef OLVU_MERGE_GAP_NewerOrGap
#undef OLVU_MERGE_GAP_Newer
  }
  // Computed from the content that won, whichever side it came from.
  target.contentByteCount = target.content.size();
  target.timestamp = std::max(source.timestamp, target.timestamp);
  target.isFavorite = source.isFavorite || target.isFavorite;
  mergePinnedState(source, target);
}

ClipboardItem clonedClipboardItem(const ClipboardItem& source, const CategoryIDMap& categoryIDMap) {
  ClipboardItemValues v;
  // Fields held alike are copied as they are; the typed ones below by hand.
#define OLVU_CLONE_Same(name) v.name = source.name;
#define OLVU_CLONE_NoValue(name)
#define OLVU_CLONE_Typed(...) OLVU_CLIPBOARD_ITEM_VALUE_IGNORE
#define OLVU_CLONE(name, type, optionality, storage, defaultValue, value) OLVU_CLONE_##value(name)
  OLVU_CLIPBOARD_ITEM_FIELDS(OLVU_CLONE)
#undef OLVU_CLONE
#undef OLVU_CLONE_Typed
#undef OLVU_CLONE_NoValue
#undef OLVU_CLONE_Same
  v.contentType = source.contentType();
  // The values struct expresses the pin through this optional, so the date of an unpinned item is
  // not carried over.
  v.pinnedAt = source.isPinned ? std::optional(source.pinnedAt) : std::nullopt;
  v.fileTextExtractionStatus = source.fileTextExtractionStatus();
  v.ocrStatus = source.ocrStatus();
  v.ocrSourceType = source.ocrSourceType();
  v.customCategoryIDsRaw =
      QuickPasteCustomCategoryIDList::rawValue(mapped(source.customCategoryIDsRaw, categoryIDMap));
  return ClipboardItem(v);
}

Expected<void> mergeData(ModelContext& source, ModelContext& target, bool replaceTarget,
                         const QDateTime& now) {
  if (replaceTarget) {
    if (auto r = removeAll<ClipboardItem>(target); !r) return r;
    if (auto r = removeAll<BlacklistApp>(target); !r) return r;
    if (auto r = removeAll<QuickPasteCustomCategory>(target); !r) return r;
  }
  // Must run before the items: merging and cloning both translate the source's category ids with
  // this map.
  auto categoryIDMap = CustomCategoryMerge::mergeQuickPasteCustomCategories(source, target, now);
  if (!categoryIDMap) return std::unexpected(categoryIDMap.error());

  MergeWorkingSet<ClipboardItem> working;
  auto targetItems = reconcileDuplicateClipboardItems(target, working, now);
  if (!targetItems) return std::unexpected(targetItems.error());
  QHash<QUuid, ClipboardItem*>& byId = targetItems->byId;
  // Items without a content hash match by id only: an empty hash says nothing about content.
  QHash<QString, ClipboardItem*> byHash;
  for (ClipboardItem* item : targetItems->live) {
    // If several live items share a hash, the first one in fetch order receives the matches.
    if (!item->contentHash.isEmpty() && !byHash.contains(item->contentHash)) {
      byHash.insert(item->contentHash, item);
    }
  }

  auto sourceItems =
      source.fetch(FetchDescriptor<ClipboardItem>(persistence::key("syncDeletedAt").isNull())
                       .withPayload()
                       .sortedBy(QStringLiteral("timestamp")));
  if (!sourceItems) return std::unexpected(sourceItems.error());
  for (const auto& stored : *sourceItems) {
    const ClipboardItem& item = stored.object;
    // A live item with the same id wins over any tombstone and over a match by hash.
    ClipboardItem* match = byId.value(item.id);
    if (!match) {
      const auto tombstone = targetItems->tombstones.constFind(item.id);
      // With a last change at 10:00 and a deletion at 12:00 the item stays deleted; a change at
      // 13:00 lets it through to the hash lookup or a new copy. Equal times count as deleted.
      if (tombstone != targetItems->tombstones.constEnd() && *tombstone >= lastChange(item)) {
        continue; // deleted in the target after the source last changed it
      }
      if (!item.contentHash.isEmpty()) match = byHash.value(item.contentHash);
    }
    if (match) {
      mergeClipboardItem(item, *match, *categoryIDMap);
      continue;
    }
    ClipboardItem* copy = working.create(clonedClipboardItem(item, *categoryIDMap));
    // Indexed at once, so a later source item with the same id or hash merges into this copy
    // instead of adding a second one.
    byId.insert(copy->id, copy);
    if (!copy->contentHash.isEmpty()) byHash.insert(copy->contentHash, copy);
  }
  // Until this call the merged and new items exist only in the working set, so an error returned
  // earlier leaves them out of the target context.
  working.writeBack(target);
  return mergeBlacklist(source, target);
}

} // namespace olvu::StoreMerge
