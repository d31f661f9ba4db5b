#pragma once

#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_card_menu_actions.h"
#include "quickpaste/cards/quick_paste_card_actions.h"
#include "quickpaste/cards/quick_paste_card_menu_commands.h"

#include <QPointer>
#include <QUuid>

#include <functional>

namespace olvu {

class AppModel;
class QuickPasteCardGrid;
class QuickPasteItemCommands;
class QuickPastePanelWindowController;
class QuickPasteTransientMessages;
template <class T> class Published;

// What the panel's owner lends the card grid: the paste commands, the window (its context
// menu grace, outside-click brake and level) and the toasts. Any may be missing; the grid
// then does without that part.
struct QuickPasteCardGridServices {
  QuickPasteItemCommands* commands = nullptr;
  QuickPastePanelWindowController* window = nullptr;
  QuickPasteTransientMessages* messages = nullptr;
  // True while ⌃ is held alone over the panel: the cards show their size pill.
  Published<bool>* controlAloneHeld = nullptr;
  // Opens the window around the panel a menu row asks for (the item's preview, the preview
  // in edit mode, its recognised text, its QR code); false when none opened.
  std::function<bool(const QUuid& itemID, QuickPasteCardMenuCommand command)> openItemWindow;
  // Whether `openItemWindow` has a window for the command; rows without one are left out.
  std::function<bool(QuickPasteCardMenuCommand command)> hasItemWindow;
};

// What the panel's cards do in the running app: the paste commands, the menu over the stored
// item, the lock, the panel window's grace and brakes, drag-out and the recorded deletion.
class AppQuickPasteCardActions final : public QuickPasteCardActions {
public:
  AppQuickPasteCardActions(AppModel& model, const QuickPasteCardGridServices& services);

  // The grid these cards live in, once it exists: the menu's delete row and the delete key
  // play its deletion.
  void setGrid(QuickPasteCardGrid* grid);

  void switchToClipboardSearch() override;
  void hideRecentApps() override;
  void refreshQuickLookIfVisible() override;
  void pastePlainText(int index, const QuickPasteItemSnapshot& card) override;
  QMenu* buildMenu(const QuickPasteItemSnapshot& card, qsizetype renderedIndex,
                   QWidget* parent) override;
  void beginContextMenu() override;
  void endContextMenu() override;
  bool isLockArmed() const override;
  void showLockedToast() override;
  bool canDragOut() const override { return true; }
  QMimeData* dragData(const QuickPasteItemSnapshot& card) override;
  void dragStarted() override;
  void dragEnded() override;
  void openAuthorizationSettings() override;
  void dismissPermissionPromptForToday() override;
  std::optional<bool> itemProtection(const QUuid& itemID) override;
  void recordAndDelete(const QUuid& itemID, bool allowsProtectedDeletion) override;
  bool delayedDeletionEnabled() const override;
  void suppressDismiss() override;

private:
  AppModel& model_;
  QuickPasteCardGridServices services_;
  QPointer<QuickPastePanelWindowController> window_;
  QuickPasteCardItemEditing editing_;
  AppQuickPasteCardMenuActions menuActions_;
};

} // namespace olvu
