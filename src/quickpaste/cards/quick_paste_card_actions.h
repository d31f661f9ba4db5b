#pragma once

#include "model/quick_paste_item_snapshot.h"

#include <QUuid>

#include <optional>

class QMenu;
class QMimeData;
class QWidget;

namespace olvu {

// What a card does beyond the grid: selection's neighbours, the plain paste, the context
// menu, the lock, drag-out, the permission card's buttons and deletion. The defaults do
// nothing: no menu, no drag-out, no lock, an item that is gone. GUI thread.
class QuickPasteCardActions {
public:
  virtual ~QuickPasteCardActions() = default;

  // Selection: the panel leaves file or application search for the clipboard's; the recent
  // apps (the drawer and the strip) fold; an edited preview of another item may hold the
  // selection; the file focus goes back to the first; the desktop's preview follows.
  virtual void switchToClipboardSearch() {}
  virtual void hideRecentApps() {}
  virtual bool selectionBlocked(const QUuid& itemID) const;
  virtual void setFileFocusToFirst() {}
  virtual void refreshQuickLookIfVisible() {}
  virtual void pastePlainText(int index, const QuickPasteItemSnapshot& card);

  // The context menu (built per right-click, owned by the caller) and the panel's grace
  // around it.
  virtual QMenu* buildMenu(const QuickPasteItemSnapshot& card, qsizetype renderedIndex,
                           QWidget* parent);
  virtual void beginContextMenu() {}
  virtual void endContextMenu() {}

  // The lock: no menu, no drag-out, no reveal while armed; a menu request shows the toast.
  virtual bool isLockArmed() const { return false; }
  virtual void showLockedToast() {}

  // Drag-out: whether a card may be dragged to another application, what it carries (owned
  // by the drag), and the panel's step aside while it lasts.
  virtual bool canDragOut() const { return false; }
  virtual QMimeData* dragData(const QuickPasteItemSnapshot& card);
  virtual void dragStarted() {}
  virtual void dragEnded() {}

  // The permission card's buttons.
  virtual void openAuthorizationSettings() {}
  virtual void dismissPermissionPromptForToday() {}

  // Deletion: whether the item is protected (none: it is gone), the recorded deletion, the
  // setting that gives an undo window, and the panel's brakes.
  virtual std::optional<bool> itemProtection(const QUuid& itemID);
  virtual void recordAndDelete(const QUuid& itemID, bool allowsProtectedDeletion);
  virtual bool delayedDeletionEnabled() const { return false; }
  virtual void suppressDismiss() {}
  virtual void prepareDeletion() {}
};

} // namespace olvu
