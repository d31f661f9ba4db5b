#pragma once

#include "foundation/error.h"
#include "model/clipboard_item.h"

#include <QList>
#include <QObject>
#include <QSet>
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
//
// The payloads kept are bounded too: past `kPayloadByteBudget`, older entries keep only their
// id, content hash and kind (the newest entry stays whole, so the last deletion can always be
// undone). Such an entry is read back from the store when undone, while the store still
// holds it, else it points at a stored copy of the same content; with neither it is dropped
// and the next entry is undone instead.
class QuickPasteDeletionUndo final : public QObject {
  Q_OBJECT
public:
  static constexpr qsizetype kCapacity = 30;
  static constexpr qint64 kPayloadByteBudget = qint64(64) * 1024 * 1024;

  struct Hooks {
    // A stored live item with this content hash and kind; an error when the look-up failed.
    std::function<Expected<std::optional<QUuid>>(const QString& contentHash,
                                                 ClipboardContentType kind)>
        findDuplicate;
    // The stored item of the id with its payloads, none when the store no longer holds it
    // (entries kept without their payloads).
    std::function<std::optional<ClipboardItem>(const QUuid& id)> readBack;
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
  // Whether the entry of the id keeps only its id (its payloads went for the byte budget).
  bool keepsOnlyId(const QUuid& id) const { return idOnly_.contains(id); }
  // The payload bytes the whole entries hold.
  qint64 retainedPayloadBytes() const;
  // The id the last complete undo pointed at.
  std::optional<QUuid> restoredItemID() const { return restoredItemID_; }

Q_SIGNALS:
  // An undo reached its end (recreated or found a duplicate); `restoredItemID` names it.
  void deletionRestored(const QUuid& id);

private:
  // Reduces older entries to their ids while the whole ones hold more than the budget.
  void enforcePayloadBudget();
  // The values of an entry kept by id only, read back from the store; none when gone.
  std::optional<ClipboardItemValues> readBack(const ClipboardItemValues& entry);
  bool restore(ClipboardItemValues snapshot, const QUuid& duplicateOf);

  Hooks hooks_;
  QList<ClipboardItemValues> stack_;
  QSet<QUuid> idOnly_;
  std::optional<QUuid> restoredItemID_;
};

} // namespace olvu
