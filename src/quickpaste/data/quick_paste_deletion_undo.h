#pragma once

#include "foundation/error.h"
#include "model/clipboard_item.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

// The values of a deleted card's item, enough to recreate it under its former id. Sync
// bookkeeping is left out (a recreated item is a new local item) and the byte count comes
// back from the content.
ClipboardItemValues quickPasteDeletedItemSnapshot(const ClipboardItem& item);

// ⌘Z for the panel's deletions: a stack of the last 30 deleted items (one entry per id, the
// newest on top), in memory only. An undo recreates the top item, or points at a stored item
// with the same content, then selects it a turn later. A failed look-up or save puts the
// entry back, so the next ⌘Z retries it. GUI thread.
class QuickPasteDeletionUndo final : public QObject {
  Q_OBJECT
public:
  static constexpr qsizetype kCapacity = 30;

  struct Hooks {
    // A stored live item with this content hash and kind; an error when the look-up failed.
    std::function<Expected<std::optional<QUuid>>(const QString& contentHash,
                                                 ClipboardContentType kind)>
        findDuplicate;
    // Inserts the item and saves; false (after the save rolled back) when the save failed.
    std::function<bool(const ClipboardItem& item)> insertAndSave;
    // A recreated image: its thumbnail and materialised file.
    std::function<void(const ClipboardItem& item)> imageRestored;
    // The store changed: reload what shows cards.
    std::function<void()> refreshCollections;
    // The toast, already localised.
    std::function<void()> showRestoredToast;
    // Selects the card of the id, when it is shown; runs a turn after the undo.
    std::function<void(const QUuid& id)> selectRestored;
  };

  explicit QuickPasteDeletionUndo(Hooks hooks, QObject* parent = nullptr);

  // Just before the card's item is deleted.
  void recordQuickPasteDeletionForUndo(const ClipboardItem& item);
  // False when there was nothing to undo.
  bool undoLastQuickPasteDeletion();

  const QList<ClipboardItemValues>& stack() const { return stack_; }
  bool isEmpty() const { return stack_.isEmpty(); }
  // The id the last complete undo pointed at.
  std::optional<QUuid> restoredItemID() const { return restoredItemID_; }

Q_SIGNALS:
  // An undo reached its end (recreated or found a duplicate); `restoredItemID` names it.
  void deletionRestored(const QUuid& id);

private:
  Hooks hooks_;
  QList<ClipboardItemValues> stack_;
  std::optional<QUuid> restoredItemID_;
};

} // namespace olvu
