/*
 * Carries out what the card grid asks for: pasting, the context menu, drags, deletion and the lock
 * and permission prompts. Each call is passed to the model, the panel flows or the supplied
 * services, and does nothing when the one it needs is absent. Cards arrive as snapshots, so menu
 * building, category changes and protection checks look the stored item up again by id. Deletion
 * from the keyboard or the preview comes in through a signal of the panel state, which setGrid
 * connects to the grid. Calls for menus and drags come in begin and end pairs.
 */
#include "app/quick_paste_card_grid_actions.h"

#include "app/app_model.h"
#include "app/quick_paste_card_drag_data.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/history/stored_item_lookup.h"
#include "foundation/preferences.h"
#include "model/custom_category_id_list.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/cards/quick_paste_card_deletion.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/cards/quick_paste_card_grid_rules.h"
#include "quickpaste/cards/quick_paste_card_menu.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_transient_messages.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_card_shortcut_labels.h"
#include "quickpaste/feature/quick_paste_data_card_source.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"

#include <QUrl>

namespace olvu {

namespace {

using namespace std::chrono_literals;

// The card of `id` as the grid shows it now plays its deletion; a card no longer shown is
// left alone.
void startCardDeletion(QuickPasteCardGrid& grid, const QUuid& id) {
  // The position is searched by id in the entries rendered now, because the request carries no
  // index and the list may have changed since the card was selected.
  if (const auto index =
          QuickPasteCardDeletion::renderedIndexFor(grid.renderedEntries(), id, std::nullopt))
    grid.deletion().requestDisplayedItemDeletion(id, *index);
}

} // namespace

AppQuickPasteCardActions::AppQuickPasteCardActions(AppModel& model,
                                                   const QuickPasteCardGridServices& services)
    : model_(model), services_(services), window_(services.window),
      editing_(model, services.messages),
      menuActions_(model, editing_, services.commands, services.messages, services.openItemWindow) {
}

void AppQuickPasteCardActions::setGrid(QuickPasteCardGrid* grid) {
  // The menu actions are told first, null included, so they let go of a grid that is going away.
  menuActions_.setGrid(grid);
  if (!grid) return;
  // The delete key's road: the selected card plays the same deletion as the menu's row.
  QObject::connect(&model_.quickPaste(), &QuickPasteState::animatedDeletionRequested, grid,
                   [grid](const QUuid& id) { startCardDeletion(*grid, id); });
}

void AppQuickPasteCardActions::switchToClipboardSearch() {
  if (QuickPastePanelFlows* flows = model_.quickPasteData().panelFlows())
    flows->searchModes().switchQuickPasteSearchModeClearingSearch(
        QuickPasteSearchMode::Clipboard, QuickPasteSearchModeLayoutAnimation::Animated);
}

void AppQuickPasteCardActions::hideRecentApps() {
  model_.quickPaste().recentAppsDrawerVisible.set(false);
}

// The desktop's preview follows the selected file card while it shows.
void AppQuickPasteCardActions::refreshQuickLookIfVisible() {
  SystemQuickLookController& system = model_.previews().systemQuickLook();
  const QuickPasteState& state = model_.quickPaste();
  const auto card =
      quickPasteQuickLookFollowCard(system.isVisible() && !system.isHiding(), state.selectedIndex(),
                                    state.displayedItems(), system.currentItemID());
  // The path is dereferenced without a check, so the follow rule must return only cards that have
  // a resolved file path.
  if (card) system.showPreview(QUrl::fromLocalFile(*card->resolvedFilePath), card->id);
}

void AppQuickPasteCardActions::pastePlainText(int index, const QuickPasteItemSnapshot& card) {
  if (services_.commands)
    services_.commands->pasteByDisplayedIndex(index, card, PasteFormat::PlainText, true);
}

// The context menu, built per right-click from the stored item behind the card.
QMenu* AppQuickPasteCardActions::buildMenu(const QuickPasteItemSnapshot& card,
                                           qsizetype renderedIndex, QWidget* parent) {
  QuickPasteDataFeature& data = model_.quickPasteData();
  const auto stored = lookUpStoredItem(model_, card.id);
  // This points into stored, so it is valid only within this function. The callbacks below capture
  // the card by value and not this pointer, because the menu outlives the call.
  const ClipboardItem* item = stored ? &**stored : nullptr;
  // The query is optional. When it is not set, no item window counts as available.
  const auto hasWindow = [this](QuickPasteCardMenuCommand command) {
    return services_.hasItemWindow && services_.hasItemWindow(command);
  };
  // These facts decide the entries below and are copied into the run callback, so a command is
  // carried out on the same facts its row was shown for.
  const QuickPasteCardMenuFacts facts = quickPasteCardMenuFacts(
      card, item,
      {.pinning = data.pinning() != nullptr,
       .recognizedTextShown = data.ocrPresentation() != nullptr,
       .qrCode = model_.quickPastePanel().qrCode().hasHost(),
       .previewWindow = hasWindow(QuickPasteCardMenuCommand::Preview),
       .editWindow = hasWindow(QuickPasteCardMenuCommand::Edit),
       .recognizeWindow = hasWindow(QuickPasteCardMenuCommand::RecognizeText)});
  QList<QuickPasteCardMenuCategory> categories;
  // The stored item's categories win over the snapshot's, which may be older; the snapshot is used
  // only when the item is gone. With categories A and B and an item listed in B, A is added
  // unticked and B ticked.
  const QList<QUuid> member = item ? QuickPasteCustomCategoryIDList::ids(item->customCategoryIDsRaw)
                                   : card.customCategoryIDs;
  for (const auto& category : model_.quickPaste().quickPasteCustomCategories())
    categories.append({category.id, category.name, member.contains(category.id)});
  auto run = [this, card, renderedIndex, facts](QuickPasteCardMenuCommand command) {
    runQuickPasteCardMenuCommand(command, card, renderedIndex, facts, menuActions_);
  };
  auto toggleCategory = [this, card](const QUuid& categoryID) {
    // The item is looked up again at the click, since it may have changed or gone while the menu
    // was open. A missing item toggles nothing.
    auto now = lookUpStoredItem(model_, card.id);
    if (now && model_.quickPasteData().customCategories())
      model_.quickPasteData().customCategories()->toggleQuickPasteCustomCategoryMembership(
          *now, categoryID);
  };
  return buildQuickPasteCardMenu(
      quickPasteCardMenuEntries(card, facts, quickPasteCardShortcutLabels(model_)), categories, run,
      toggleCategory, parent);
}

void AppQuickPasteCardActions::beginContextMenu() {
  // Tells the panel window that a menu is open. endContextMenu must follow, as it ends the
  // interaction begun here.
  if (window_) window_->beginContextMenuInteraction();
}

// The panel keeps a short grace after the menu closes.
void AppQuickPasteCardActions::endContextMenu() {
  if (window_) window_->endContextMenuInteraction(350ms);
}

bool AppQuickPasteCardActions::isLockArmed() const {
  return model_.quickPasteLockArmed();
}

void AppQuickPasteCardActions::showLockedToast() {
  // Uses the menu actions' error toast, so a locked card and a failed menu command report in the
  // same place.
  menuActions_.showErrorToast(QStringLiteral("请先解锁后继续使用 Olvu。"));
}

QMimeData* AppQuickPasteCardActions::dragData(const QuickPasteItemSnapshot& card) {
  return quickPasteCardDragMimeData(model_, card);
}

// While a card is dragged out the panel steps down to floating and, a moment later, leaves
// the screen (unmapped, not destroyed: the drag's source window lives on).
void AppQuickPasteCardActions::dragStarted() {
  if (QuickPastePinning* pinning = model_.quickPasteData().pinning())
    pinning->beginQuickPasteCardExternalDrag();
}

// The panel takes its level back when the drag ends; ordered out while the drag lasted, it
// is down for good.
void AppQuickPasteCardActions::dragEnded() {
  QuickPasteDataFeature& data = model_.quickPasteData();
  QuickPastePanelController* panel = data.panelController();
  if (!panel) return;
  // The level saved for the drag is put back once and then cleared, so a second end call finds
  // nothing to restore and leaves a level set since then alone.
  if (const auto level = panel->levelBeforeCardExternalDrag()) {
    panel->setLevel(*level);
    panel->setLevelBeforeCardExternalDrag(std::nullopt);
  }
  // Checked after the level is restored. A panel no longer visible is closed through the flow,
  // with the reason "card-drag".
  if (!panel->isVisible() && data.panelFlows())
    data.panelFlows()->hideQuickPastePanel(QStringLiteral("card-drag"));
}

void AppQuickPasteCardActions::openAuthorizationSettings() {
  model_.quickPastePanel().openSettingsWindow(QStringLiteral("authorization"));
}

void AppQuickPasteCardActions::dismissPermissionPromptForToday() {
  // Converted to local time before the date is taken, so the day is the user's own: 23:30 UTC is
  // already 01:30 of the next day at UTC+2.
  const QDateTime now = model_.clock().now().toLocalTime();
  // Midnight of the current day is stored and not the moment of the click: dismissing at 15:40
  // stores 00:00 of that day, and doing it again before midnight stores the same value.
  model_.defaults().set(
      QString::fromLatin1(QuickPasteDataCardSource::kPermissionPromptDismissedKey),
      QDateTime(now.date(), QTime(0, 0)));
}

std::optional<bool> AppQuickPasteCardActions::itemProtection(const QUuid& itemID) {
  const auto item = lookUpStoredItem(model_, itemID);
  // An item that is gone gives nullopt, which the caller can tell apart from false, an item that
  // exists but is not protected.
  if (!item) return std::nullopt;
  return (*item)->isQuickPasteRetentionProtected();
}

void AppQuickPasteCardActions::recordAndDelete(const QUuid& itemID, bool allowsProtectedDeletion) {
  // The caller decides whether a protected item may go; the flag is passed on unchanged and no
  // protection check is made here.
  editing_.deleteItem(itemID, allowsProtectedDeletion);
}

bool AppQuickPasteCardActions::delayedDeletionEnabled() const {
  return model_.enableDelayedClipboardDeletion();
}

// Half a second without dismissal on an outside click: the deletion's own clicks stay in.
void AppQuickPasteCardActions::suppressDismiss() {
  // The end time comes from the model's clock, not the system's, so it is on the same time base as
  // the model's other times.
  if (window_) window_->setSuppressDismissUntil(model_.clock().now().addMSecs(500));
}

} // namespace olvu
