#pragma once

#include "store/clipboard_item_lookup.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <vector>

namespace olvu {

namespace StackPanelContentPolicy {
// The list with every occurrence of `id` removed and `id` appended at the end.
QList<QUuid> appendingCapturedItem(const QUuid& id, QList<QUuid> ids);
} // namespace StackPanelContentPolicy

// The stack panel's list: the ordered ids of its items, the items resolved for them and the
// selected row. Lives on the GUI thread for the life of the process; never persisted. Both
// lists stay free of repeated ids.
class StackList final : public QObject {
  Q_OBJECT
public:
  // Finds the live stored item with an id (none when missing, sync-deleted or unreadable).
  using Resolver = std::function<std::optional<StoredClipboardItem>(const QUuid& id)>;

  explicit StackList(Resolver resolver, QObject* parent = nullptr);

  const QList<QUuid>& ids() const { return ids_; }
  const std::vector<StoredClipboardItem>& items() const { return items_; }
  int selectedIndex() const { return selectedIndex_; }
  int autoScrollToken() const { return autoScrollToken_; }
  int selectionAutoScrollToken() const { return selectionAutoScrollToken_; }

  void setSelectedIndex(int index);
  // Replaces both lists (the panel's own edits); repeated ids keep their first occurrence.
  void setItems(const std::vector<StoredClipboardItem>& items);

  // Puts a just-captured item at the end and selects it; an id that no longer resolves
  // leaves both lists instead.
  void push(const QUuid& itemID);
  // Resolves every id against the store again, so deleted and sync-deleted items leave the
  // list and the others show their stored state; then clamps the selection.
  void reconcile();
  // Takes the items of a deleting pass out of both lists.
  void removeItems(const QList<QUuid>& itemIDs);
  // Selects the last row (0 when empty); `scroll` asks the panel to scroll to it.
  void focusLatest(bool scroll);

  // Fills the list afresh (newest first, as given) and selects the first row.
  void seed(const std::vector<StoredClipboardItem>& items);
  void clear();
  // Takes every row of the item out; the selection keeps its position or falls to the new
  // last row.
  void remove(const QUuid& itemID);
  // Moves the row to `insertionIndex`, counted among the other rows and clamped to them, and
  // selects it. An id that is not in the list changes nothing.
  void move(const QUuid& itemID, int insertionIndex);
  // Moves the selection by `step`, clamped to the rows; only a real move asks the panel to
  // scroll, so an arrow held at either end does nothing.
  void moveSelection(int step);
  // The stored item with this id as the store holds it now.
  std::optional<StoredClipboardItem> resolve(const QUuid& id) const { return resolver_(id); }
  // The id of the selected row, none when the selection is outside the list.
  std::optional<QUuid> selectedID() const;

Q_SIGNALS:
  void itemsChanged();
  void idsChanged();
  void selectedIndexChanged(int index);
  void autoScrollTokenChanged(int token);
  void selectionAutoScrollTokenChanged(int token);

private:
  void publish(std::vector<StoredClipboardItem> items, QList<QUuid> ids);

  Resolver resolver_;
  QList<QUuid> ids_;
  std::vector<StoredClipboardItem> items_;
  int selectedIndex_ = 0;
  int autoScrollToken_ = 0;
  int selectionAutoScrollToken_ = 0;
};

} // namespace olvu
