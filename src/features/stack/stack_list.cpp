/*
 * Holds the panel's ordered ids, the items found for them and the selected row. Edits work on
 * copies and pass both lists to publish, which swaps them in and then signals; where an edit also
 * sets the selection, it does so afterwards, against the new size. Listeners of itemsChanged
 * therefore still see the old selected index.
 */
#include "features/stack/stack_list.h"

#include <QSet>

#include <algorithm>

namespace olvu {

QList<QUuid> StackPanelContentPolicy::appendingCapturedItem(const QUuid& id, QList<QUuid> ids) {
  // Removing before appending makes a repeated capture move: A added to [A, B] gives [B, A].
  ids.removeAll(id);
  ids.push_back(id);
  return ids;
}

StackList::StackList(Resolver resolver, QObject* parent)
    : QObject(parent), resolver_(std::move(resolver)) {}

void StackList::setSelectedIndex(int index) {
  if (selectedIndex_ == index) return;
  selectedIndex_ = index;
  Q_EMIT selectedIndexChanged(index);
}

void StackList::setItems(const std::vector<StoredClipboardItem>& items) {
  std::vector<StoredClipboardItem> unique;
  QList<QUuid> ids;
  for (const auto& item : items) {
    if (ids.contains(item->id)) continue;
    ids.push_back(item->id);
    unique.push_back(item);
  }
  publish(std::move(unique), std::move(ids));
}

void StackList::publish(std::vector<StoredClipboardItem> items, QList<QUuid> ids) {
  // Both first, then the signals: a listener of either reads the items and the ids together
  // (the list view lays its rows out by the ids).
  items_ = std::move(items);
  ids_ = std::move(ids);
  Q_EMIT itemsChanged();
  Q_EMIT idsChanged();
}

void StackList::push(const QUuid& itemID) {
  std::optional<StoredClipboardItem> found = resolver_(itemID);
  std::vector<StoredClipboardItem> items = items_;
  // The old copy goes in either case: an item captured again moves to the end with its fresh
  // contents, and one that no longer resolves disappears.
  std::erase_if(items, [&](const StoredClipboardItem& item) { return item->id == itemID; });
  if (!found) {
    QList<QUuid> ids = ids_;
    ids.removeAll(itemID);
    publish(std::move(items), std::move(ids));
    return;
  }
  items.push_back(std::move(*found));
  publish(std::move(items), StackPanelContentPolicy::appendingCapturedItem(itemID, ids_));
  focusLatest(true);
}

void StackList::reconcile() {
  std::vector<StoredClipboardItem> items;
  QList<QUuid> ids;
  for (const QUuid& id : std::as_const(ids_)) {
    if (ids.contains(id)) continue;
    if (std::optional<StoredClipboardItem> found = resolver_(id)) {
      items.push_back(std::move(*found));
      ids.push_back(id);
    }
  }
  publish(std::move(items), std::move(ids));
  // A negative index is left alone. Otherwise index 4 with three rows left becomes 2, and an
  // emptied list gives 0.
  if (selectedIndex_ >= 0) {
    const int last = std::max(static_cast<int>(items_.size()) - 1, 0);
    setSelectedIndex(std::min(selectedIndex_, last));
  }
}

void StackList::removeItems(const QList<QUuid>& itemIDs) {
  if (itemIDs.isEmpty() || ids_.isEmpty()) return;
  const QSet<QUuid> gone(itemIDs.begin(), itemIDs.end());
  std::vector<StoredClipboardItem> items = items_;
  std::erase_if(items, [&](const StoredClipboardItem& item) { return gone.contains(item->id); });
  QList<QUuid> ids = ids_;
  ids.removeIf([&](const QUuid& id) { return gone.contains(id); });
  // Nothing matched, so listeners are spared a needless layout.
  if (ids.size() == ids_.size() && items.size() == items_.size()) return;
  publish(std::move(items), std::move(ids));
}

void StackList::focusLatest(bool scroll) {
  if (items_.empty()) {
    setSelectedIndex(0);
    return;
  }
  setSelectedIndex(static_cast<int>(items_.size()) - 1);
  // The token grows even when the last row was already selected, so the panel scrolls although
  // selectedIndexChanged stays silent.
  if (scroll) Q_EMIT autoScrollTokenChanged(++autoScrollToken_);
}

void StackList::seed(const std::vector<StoredClipboardItem>& items) {
  setItems(items);
  setSelectedIndex(0);
}

void StackList::clear() {
  publish({}, {});
  setSelectedIndex(0);
}

void StackList::remove(const QUuid& itemID) {
  std::vector<StoredClipboardItem> items = items_;
  std::erase_if(items, [&](const StoredClipboardItem& item) { return item->id == itemID; });
  QList<QUuid> ids = ids_;
  ids.removeAll(itemID);
  publish(std::move(items), std::move(ids));
  const int last = std::max(static_cast<int>(items_.size()) - 1, 0);
  // With four rows and index 3 selected, removing one leaves 2; index 1 stays 1 and may now name
  // the following item.
  setSelectedIndex(std::min(selectedIndex_, last));
}

void StackList::move(const QUuid& itemID, int insertionIndex) {
  const qsizetype from = ids_.indexOf(itemID);
  if (from < 0) return;
  QList<QUuid> ids = ids_;
  ids.removeAt(from);
  // The row is already out of ids here, so the index counts the others: moving A in [A, B, C] to 2
  // gives [B, C, A], and 9 is clamped to 2 as well.
  const qsizetype to = std::clamp<qsizetype>(insertionIndex, 0, ids.size());
  ids.insert(to, itemID);
  std::vector<StoredClipboardItem> items;
  items.reserve(items_.size());
  // Rebuilds the items in the order of the new ids, so that row numbers mean the same in both
  // lists. An id without an item is passed over.
  for (const QUuid& id : std::as_const(ids)) {
    const auto found =
        std::find_if(items_.begin(), items_.end(),
                     [&](const StoredClipboardItem& item) { return item->id == id; });
    if (found != items_.end()) items.push_back(*found);
  }
  publish(std::move(items), std::move(ids));
  setSelectedIndex(static_cast<int>(std::max<qsizetype>(ids_.indexOf(itemID), 0)));
}

void StackList::moveSelection(int step) {
  if (items_.empty()) {
    setSelectedIndex(0);
    return;
  }
  const int last = static_cast<int>(items_.size()) - 1;
  // With three rows, a step of 1 from index 2 gives 3, which is cut back to 2 and ends at the
  // check below without a signal.
  const int target = std::max(std::min(selectedIndex_ + step, last), 0);
  if (target == selectedIndex_) return;
  setSelectedIndex(target);
  Q_EMIT selectionAutoScrollTokenChanged(++selectionAutoScrollToken_);
}

std::optional<QUuid> StackList::selectedID() const {
  // Covers the empty list too, where the selected index is normally 0 but no row exists.
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(items_.size())) return std::nullopt;
  return items_[static_cast<size_t>(selectedIndex_)]->id;
}

} // namespace olvu
