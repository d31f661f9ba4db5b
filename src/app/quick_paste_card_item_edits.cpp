/*
 * Runs edits on stored clipboard items and supplies what those edits touch. made builds a
 * QuickPasteItemEdits whose host callbacks save, refresh the lists, show messages, close previews
 * and clear the item's traces; edit pairs it with a freshly looked-up item and a save for that
 * item, and deleteItem goes through edit and adds the undo record. reveal uses the same edits with
 * a save that does nothing. The order in a deletion matters: copy the item, delete it, then record
 * the copy.
 */
#include "app/quick_paste_card_item_edits.h"

#include "app/app_model.h"
#include "capture/thumbnail_store.h"
#include "features/history/clipboard_history_feature.h"
#include "features/history/gated_item_writes.h"
#include "features/history/stored_item_lookup.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/stack/stack_list.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "platform/file_manager.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/commands/quick_paste_transient_messages.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_policies.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"

#include <chrono>

namespace olvu {

QuickPasteCardItemEditing::QuickPasteCardItemEditing(AppModel& model,
                                                     QuickPasteTransientMessages* messages)
    : model_(model), messages_(messages) {}

bool QuickPasteCardItemEditing::edit(
    const QUuid& itemID, const std::function<bool(QuickPasteItemEdits&, ClipboardItem&)>& change) {
  std::optional<StoredClipboardItem> stored = lookUpStoredItem(model_, itemID);
  if (!stored) return false;
  // This save ignores the item it is given and writes the one looked up above, so change has to
  // modify the very item it receives. stored is captured by reference and lives only until this
  // function returns, so the edits must not be kept beyond change.
  QuickPasteItemEdits edits = made([&stored, &model = model_](ClipboardItem&) {
    return GatedItemWrites::save(model, model.quickPaste(), *stored);
  });
  return change(edits, **stored);
}

void QuickPasteCardItemEditing::reveal(const ClipboardItem& item) {
  // Revealing writes nothing.
  made([](ClipboardItem&) { return false; }).revealItem(item);
}

QuickPasteItemEdits
QuickPasteCardItemEditing::made(std::function<bool(ClipboardItem&)> save) const {
  // The edits outlive this call: what they use is held by address.
  QuickPasteDataFeature* data = &model_.quickPasteData();
  AppModel* model = &model_;
  QuickPasteTransientMessages* messages = messages_;
  // Texts arrive untranslated and are localised at the moment they are shown.
  const auto localized = [](const QString& text) { return AppLocalization::currentString(text); };
  QuickPasteItemEdits::Host host;
  host.save = std::move(save);
  host.deleteAndSave = [model](const ClipboardItem& item) {
    return GatedItemWrites::remove(*model, model->quickPaste(), item.id);
  };
  host.refreshAfterMutation = [data](bool resetSelection) {
    data->scheduleVisibleQuickPasteCollectionsRefresh(resetSelection, std::chrono::milliseconds(0));
  };
  host.toast = [messages, localized](const QString& text, bool isError) {
    if (messages) messages->showToast(localized(text), isError);
  };
  host.banner = [messages, localized](const QString& text) {
    if (messages) messages->showBanner(localized(text));
  };
  host.dismissPreviewOf = [data, model](const QUuid& id) {
    // Two previews can show the item: the image panel, if there is one, and the system preview.
    // The system one is hidden only when its current item is this one, so deleting one card leaves
    // another's preview open.
    if (QuickPasteImagePreviewPanelController* preview = data->builtImagePreviewController()) {
      if (QuickPastePreviewDeletionPolicy::shouldDismissPreview(id, preview->previewedItemID()))
        preview->hide();
    }
    SystemQuickLookController& system = model->previews().systemQuickLook();
    if (system.currentItemID() == id) system.hidePreview();
  };
  host.forgetItem = [model](const QUuid& id) {
    if (StackList* stack = model->history().stack()) stack->remove(id);
    if (QuickPasteUsageOrderList* order = model->history().usageOrder()) order->forget(id);
  };
  // The image files made for pastes and drags are temporary and swept by their own cleanup.
  host.removeImageFiles = [](const ClipboardItem&) {};
  host.deleteThumbnails = [data](const QUuid& id) {
    if (ThumbnailStore* thumbnails = data->thumbnailStore()) thumbnails->deleteThumbnails({id});
  };
  return QuickPasteItemEdits(model_.clock(), model_.previews().fileManager(), std::move(host));
}

bool QuickPasteCardItemEditing::deleteItem(const QUuid& itemID, bool allowsProtected) {
  // A deletion starts: the perched pet does not duck under the pointer going for the card.
  if (DesktopPetController* pet = model_.pet().controller)
    pet->suppressAttachedDuckingUntilMouseExit();
  QuickPasteDataFeature& data = model_.quickPasteData();
  // The undo record must hold the content too: read what the list fetch left out.
  std::optional<StoredClipboardItem> full = lookUpStoredItemWithPayload(model_, itemID);
  if (!full) return false;
  // A copy is needed because the undo entry is written after the item is deleted; edit fetches the
  // row a second time and works on that object, not on this one.
  const ClipboardItem recorded = **full;
  return edit(itemID,
              [&data, &recorded, allowsProtected](QuickPasteItemEdits& edits, ClipboardItem& item) {
                // A refused deletion, such as a protected item without allowsProtected, ends here
                // and records nothing.
                if (!edits.deleteItem(item, allowsProtected)) return false;
                // Only a deletion that was saved can be undone.
                if (QuickPasteDeletionUndo* undo = data.deletionUndo())
                  undo->recordQuickPasteDeletionForUndo(recorded);
                // The result is true even when there is no undo service, because the item has been
                // deleted either way.
                return true;
              });
}

} // namespace olvu
