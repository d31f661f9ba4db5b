#pragma once

#include "model/quick_paste_custom_category.h"
#include "store/clipboard_item_lookup.h"
#include "store/store_write_gate.h"

#include <QList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

namespace olvu {

class Clock;
class QuickPasteState;
namespace persistence {
class ModelContext;
}

// The user's own categories: the published list (QuickPasteState::quickPasteCustomCategories),
// the name rules, create, rename, delete and an item's membership. An item's categories are
// kept on the item itself (customCategoryIDsRaw); there is no membership table. Synchronous,
// on the main context, GUI thread.
class QuickPasteCustomCategories final {
public:
  // What the rest of the app does around these operations.
  struct Hooks {
    // Saves the context; a failure is logged and rolled back there. True when saved.
    std::function<bool()> save;
    // Removes an item that goes with its category (protected or not) without saving or
    // refreshing; empty: the row is simply removed.
    std::function<void(const StoredClipboardItem& item)> deleteItem;
    std::function<void(const QList<QUuid>& ids)> deleteThumbnails;
    // The full-screen browser's paging and the deferred refresh of the visible lists.
    std::function<void()> resetFullscreenBrowserPagination;
    std::function<void()> loadNextFullscreenBrowserPage;
    std::function<void(bool resetSelection, std::chrono::milliseconds delay)>
        scheduleVisibleCollectionsRefresh;
    // Runs each operation's store write (changes and save), or keeps it for later; empty:
    // written now on the context.
    StoreWriteRunner runWrite;
  };

  QuickPasteCustomCategories(persistence::ModelContext& context, QuickPasteState& state,
                             const Clock& clock, Hooks hooks);

  // Publishes the listed categories (no sync deletion mark) by sort index, then creation.
  void reloadQuickPasteCustomCategories();
  // Whether a listed category other than `excluding` has the same name (name policy).
  bool quickPasteCustomCategoryNameExists(const QString& name,
                                          const std::optional<QUuid>& excluding = {}) const;
  // The new category, last in the list; none for an empty or taken name, or when the save
  // failed.
  std::optional<QuickPasteCustomCategory> createQuickPasteCustomCategory(const QString& name);
  // False for an empty name, the category's own name in any case or accents, or a taken name.
  bool renameQuickPasteCustomCategory(const QuickPasteCustomCategory& category,
                                      const QString& name);
  // Adds the item to a listed category, or takes it out.
  void toggleQuickPasteCustomCategoryMembership(StoredClipboardItem& item, const QUuid& categoryID);
  // Takes every member out of the category, or (the option on) deletes the members that are
  // in no other category and not favourites, then deletes the category row.
  void deleteQuickPasteCustomCategory(const QuickPasteCustomCategory& category,
                                      bool deletesExclusiveUnfavoritedItems);

private:
  // Hands a write to the runner; the write saves through `saver()`.
  std::optional<bool> write(StoreWrite change);
  // The save a write ends with, as a value that a kept write carries past this object.
  std::function<bool(persistence::ModelContext&)> saver() const;
  // The published list while the store takes a change only later.
  void publishKept(const std::function<void(QList<QuickPasteCustomCategory>&)>& change);
  void refreshVisibleLists(bool resetSelection);

  persistence::ModelContext& context_;
  QuickPasteState& state_;
  const Clock& clock_;
  Hooks hooks_;
};

} // namespace olvu
