/*
 * Keeps the user's categories in step in three places: the rows in the store, the list published
 * through the state, and the raw id list on each clipboard item. Create, rename, toggle and delete
 * each wrap their store change in a closure and pass it to `write`, which runs it now or gives it
 * to a runner that may keep it. An empty result means the change still waits, so it is shown in
 * memory meanwhile; otherwise create, rename and delete read the list again. Rename, toggle and
 * delete then refresh the visible lists.
 */
#include "quickpaste/data/quick_paste_custom_categories.h"

#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_item_list_filters.h"
#include "model/custom_category_id_list.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_shown_cards.h"
#include "quickpaste/data/quick_paste_state.h"

#include <algorithm>

namespace olvu {
namespace {
using persistence::FetchDescriptor;
using persistence::key;
using StoredCategory = persistence::Stored<QuickPasteCustomCategory>;

const QString kLogCategory = QStringLiteral("quickpaste");

// A failed fetch and a missing row both come back as none, so callers treat a store error like a
// category that is gone.
std::optional<StoredCategory> storedCategory(persistence::ModelContext& context, const QUuid& id) {
  auto rows =
      context.fetch(FetchDescriptor<QuickPasteCustomCategory>(key("id") == id).limitedTo(1));
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front());
}

} // namespace

QuickPasteCustomCategories::QuickPasteCustomCategories(persistence::ModelContext& context,
                                                       QuickPasteState& state, const Clock& clock,
                                                       Hooks hooks)
    : context_(context), state_(state), clock_(clock), hooks_(std::move(hooks)) {}

void QuickPasteCustomCategories::reloadQuickPasteCustomCategories() {
  auto rows =
      context_.fetch(FetchDescriptor<QuickPasteCustomCategory>(key("syncDeletedAt").isNull())
                         .sortedBy(QStringLiteral("sortIndex"))
                         .sortedBy(QStringLiteral("createdAt")));
  if (!rows) {
    // A failed read publishes an empty list rather than leaving the old one. Until a later reload
    // succeeds, name checks find no match and toggling finds no category to change.
    state_.quickPasteCustomCategories.set({});
    SystemLog::error(kLogCategory,
                     QStringLiteral("Failed to fetch QuickPaste custom categories: ") +
                         rows.error().description);
    return;
  }
  QList<QuickPasteCustomCategory> categories;
  for (auto& row : *rows)
    categories.append(std::move(row.object));
  state_.quickPasteCustomCategories.set(categories);
}

bool QuickPasteCustomCategories::quickPasteCustomCategoryNameExists(
    const QString& name, const std::optional<QUuid>& excluding) const {
  const QString normalized = normalizedCategoryName(name);
  if (normalized.isEmpty()) return false;
  const auto& categories = state_.quickPasteCustomCategories();
  return std::any_of(categories.begin(), categories.end(), [&](const auto& category) {
    // Rename passes the category's own id here, so its present name does not count as taken.
    if (excluding && category.id == *excluding) return false;
    return QuickPasteCustomCategoryNamePolicy::matches(category.name, normalized);
  });
}

std::optional<QuickPasteCustomCategory>
QuickPasteCustomCategories::createQuickPasteCustomCategory(const QString& name) {
  const QString normalized = normalizedCategoryName(name);
  if (normalized.isEmpty() || quickPasteCustomCategoryNameExists(normalized)) return std::nullopt;
  // One past the highest listed index, so the new category sorts last: indexes 0, 1 and 4 give 5,
  // and an empty list gives 0. Gaps left by deletions are not filled.
  qint64 sortIndex = 0;
  for (const auto& category : state_.quickPasteCustomCategories())
    sortIndex = std::max(sortIndex, category.sortIndex + 1);
  const QDateTime now = clock_.now();
  QuickPasteCustomCategory category(QUuid::createUuid(), normalized, sortIndex, now, now);
  // The closure captures values only, since a kept write may run after this call has returned. The
  // result has three states: none for kept, true for saved, false for run but not saved.
  const std::optional<bool> saved =
      write([category, save = saver()](persistence::ModelContext& context) {
        context.insert(category);
        return save(context);
      });
  if (!saved) {
    // Appending matches the order a reload would give, as the new sort index is above the listed
    // ones. Being listed also lets the name check, rename and toggle see the category before its
    // row exists.
    publishKept([&](QList<QuickPasteCustomCategory>& list) { list.append(category); });
    return category;
  }
  // Read again after a failed save too, so the published list follows the store and not the
  // attempted insert.
  reloadQuickPasteCustomCategories();
  // A rolled-back insert left nothing in the store to hand back.
  if (!*saved) return std::nullopt;
  return category;
}

bool QuickPasteCustomCategories::renameQuickPasteCustomCategory(
    const QuickPasteCustomCategory& category, const QString& name) {
  const QString normalized = normalizedCategoryName(name);
  if (normalized.isEmpty()) return false;
  if (QuickPasteCustomCategoryNamePolicy::matches(normalized, category.name)) return false;
  if (quickPasteCustomCategoryNameExists(normalized, category.id)) return false;
  // A category made while its row waits behind an exclusive store job is listed already.
  const auto& listed = state_.quickPasteCustomCategories();
  // Only a category found neither in the list nor in the store is refused here, before a write is
  // handed over.
  if (std::none_of(listed.begin(), listed.end(),
                   [&](const auto& shown) { return shown.id == category.id; }) &&
      !storedCategory(context_, category.id))
    return false;
  const QDateTime now = clock_.now();
  const std::optional<bool> saved = write(
      [id = category.id, normalized, now, save = saver()](persistence::ModelContext& context) {
        // The row is looked up again inside the write, because a kept write may run after the
        // category has been deleted; it then changes nothing and reports false.
        auto stored = storedCategory(context, id);
        if (!stored) return false;
        stored->object.name = normalized;
        stored->object.updatedAt = now;
        context.update(*stored);
        return save(context);
      });
  // Tests whether the write has run, not whether it saved: in both cases the list is read again
  // from the store.
  if (saved) {
    reloadQuickPasteCustomCategories();
  } else {
    publishKept([&](QList<QuickPasteCustomCategory>& list) {
      for (QuickPasteCustomCategory& listed : list) {
        if (listed.id != category.id) continue;
        listed.name = normalized;
        listed.updatedAt = now;
      }
    });
  }
  refreshVisibleLists(false);
  return true;
}

void QuickPasteCustomCategories::toggleQuickPasteCustomCategoryMembership(StoredClipboardItem& item,
                                                                          const QUuid& categoryID) {
  const auto& categories = state_.quickPasteCustomCategories();
  if (std::none_of(categories.begin(), categories.end(),
                   [&](const auto& category) { return category.id == categoryID; }))
    return;
  // Copied before the edit, because `showEdited` takes the item both as it was and as it is now.
  const ClipboardItem before = *item;
  const bool member =
      QuickPasteCustomCategoryIDList::ids(item->customCategoryIDsRaw).contains(categoryID);
  const bool changed =
      member ? item->removeCustomCategory(categoryID) : item->addCustomCategory(categoryID);
  // An edit that left the item's list as it was needs neither a write nor a refresh.
  if (!changed) return;
  const std::optional<bool> saved = write(
      [id = item->id, categoryID, member, save = saver()](persistence::ModelContext& context) {
        // The change, not the list: the row may hold a membership kept before this one.
        auto stored = ClipboardItemLookup::clipboardItem(context, id);
        if (!stored) return false;
        // The direction was settled when the user toggled and is not worked out again from the
        // row. Adding and then removing while both writes wait therefore replays as an add and a
        // remove, whatever the row holds by then.
        if (member) {
          stored->object.removeCustomCategory(categoryID);
        } else {
          stored->object.addCustomCategory(categoryID);
        }
        context.update(*stored);
        return save(context);
      });
  // The caller's row stands for the stored one now: it was written, or is shown until it is.
  item.noteWritten(item.toRecord());
  if (!saved) QuickPasteShownCards::showEdited(state_, before, *item);
  refreshVisibleLists(false);
}

void QuickPasteCustomCategories::deleteQuickPasteCustomCategory(
    const QuickPasteCustomCategory& category, bool deletesExclusiveUnfavoritedItems) {
  // The hooks are copied into the closure along with the id and the option, so a kept write does
  // not reach back into this object.
  const std::optional<bool> saved = write([id = category.id, deletesExclusiveUnfavoritedItems,
                                           deleteItem = hooks_.deleteItem,
                                           deleteThumbnails = hooks_.deleteThumbnails,
                                           save = saver()](persistence::ModelContext& context) {
    // Only the members are read (along the index of categorised items); a failed read
    // leaves their lists as they are and the category still goes.
    auto members =
        context.fetch(FetchDescriptor<ClipboardItem>(ClipboardItemListFilters::customCategory(id)));
    QList<QUuid> deleted;
    if (members) {
      for (StoredClipboardItem& item : *members) {
        QList<QUuid> remaining = QuickPasteCustomCategoryIDList::ids(item->customCategoryIDsRaw);
        // The text test matched; the parsed list decides.
        if (!remaining.removeOne(id)) continue;
        // `remaining` is the item's list without this category. With the option on, an
        // unfavourited item in A alone is deleted with A; one in A and B is kept with B; a
        // favourite in A alone is kept with an empty list.
        if (deletesExclusiveUnfavoritedItems && !item->isFavorite && remaining.isEmpty()) {
          deleted.append(item->id);
          if (deleteItem) {
            deleteItem(item);
          } else {
            context.remove(item);
          }
          continue;
        }
        item->customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(remaining);
        context.update(item);
      }
    }
    // The row goes in the same save as the members' changes. If it is already gone, the members
    // are still updated and saved.
    if (auto stored = storedCategory(context, id)) context.remove(*stored);
    const bool saved = save(context);
    if (!deleted.isEmpty() && deleteThumbnails) deleteThumbnails(deleted);
    return saved;
  });
  if (saved) {
    reloadQuickPasteCustomCategories();
  } else {
    // Only the category list is edited here; the members' own lists change when the kept write
    // runs.
    publishKept([&](QList<QuickPasteCustomCategory>& list) {
      list.removeIf(
          [&](const QuickPasteCustomCategory& listed) { return listed.id == category.id; });
    });
  }
  refreshVisibleLists(true);
}

// Without a runner the change runs at once on the main context and its bool becomes an engaged
// result, so only a runner can answer none.
std::optional<bool> QuickPasteCustomCategories::write(StoreWrite change) {
  if (hooks_.runWrite) return hooks_.runWrite(std::move(change));
  return change(context_);
}

// Both forms hold what they need by value and do not capture this object. The hook takes no
// context and so ignores the one given; the fallback saves the context that the write was run on.
std::function<bool(persistence::ModelContext&)> QuickPasteCustomCategories::saver() const {
  if (hooks_.save) return [save = hooks_.save](persistence::ModelContext&) { return save(); };
  return [](persistence::ModelContext& context) { return context.save().has_value(); };
}

void QuickPasteCustomCategories::publishKept(
    const std::function<void(QList<QuickPasteCustomCategory>&)>& change) {
  // Edits a copy and sets it whole, so the published list changes in one step, after the edit is
  // complete.
  QList<QuickPasteCustomCategory> list = state_.quickPasteCustomCategories();
  change(list);
  state_.quickPasteCustomCategories.set(std::move(list));
}

// The paging is reset before the next page is asked for, so loading starts from the reset state. A
// hidden browser is only reset. The refresh is scheduled with no delay, and `resetSelection` is
// true only after a category is deleted.
void QuickPasteCustomCategories::refreshVisibleLists(bool resetSelection) {
  const bool browserVisible = state_.fullscreenBrowserVisible();
  if (hooks_.resetFullscreenBrowserPagination) hooks_.resetFullscreenBrowserPagination();
  if (browserVisible && hooks_.loadNextFullscreenBrowserPage)
    hooks_.loadNextFullscreenBrowserPage();
  if (hooks_.scheduleVisibleCollectionsRefresh)
    hooks_.scheduleVisibleCollectionsRefresh(resetSelection, std::chrono::milliseconds(0));
}

} // namespace olvu
