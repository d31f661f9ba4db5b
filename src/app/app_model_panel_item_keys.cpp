// The panel's card commands that change or hand out the selected item: favourite, pinning
// on screen, reveal, its file's name and path, editing it, its recognised text, and the Tab
// switch between the search modes; the item reads off the GUI thread that copies share.
#include "app/app_model_panel.h"

#include "app/app_model.h"
#include "app/clipboard_history_feature.h"
#include "app/gated_item_writes.h"
#include "app/quick_paste_data_feature.h"
#include "capture/thumbnail_store.h"
#include "features/stack/stack_list.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "model/quick_paste_search_mode.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_card_file_text.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_item_edits.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"
#include "store/clipboard_item_lookup.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

namespace olvu {

using namespace std::chrono_literals;

// Fills a table of callbacks through which the item edits reach the store, panel, messages and
// caches. The callbacks look up the context, stack, data feature and thumbnail store when they
// run, not here, so one that is absent at that moment just makes its step do nothing or, for a
// save, return false. They hold the model by reference and this panel by pointer, so both must
// outlive the edits object.
void AppModelPanel::buildItemEdits() {
  AppModel& m = model_;
  // The language preference is read on each call, so a language change applies to the next message
  // without rebuilding the edits. The message callbacks below copy this lambda because it is a
  // local that ends with this method.
  auto localized = [&m](const QString& source) {
    return AppLocalization::string(source, m.interfaceLanguagePreference());
  };
  QuickPasteItemEdits::Host host;
  // Saving replaces only the object inside a freshly fetched stored record. An item that has gone
  // from the store in the meantime is reported as false, not inserted again, and the payload must
  // load before the object is swapped in.
  host.save = [&m](ClipboardItem& item) {
    persistence::ModelContext* context = m.modelContext();
    if (!context) return false;
    std::optional<StoredClipboardItem> stored =
        ClipboardItemLookup::clipboardItem(*context, item.id);
    if (!stored || !context->loadPayload(*stored)) return false;
    stored->object = item;
    return GatedItemWrites::save(m, *stored);
  };
  host.deleteAndSave = [&m](const ClipboardItem& item) {
    return GatedItemWrites::remove(m, item.id);
  };
  host.refreshAfterMutation = [this](bool resetSelection) {
    if (data_) data_->scheduleVisibleQuickPasteCollectionsRefresh(resetSelection, 0ms);
  };
  host.toast = [this, localized](const QString& text, bool isError) {
    messages_.showToast(localized(text), isError);
  };
  host.banner = [this, localized](const QString& text) { messages_.showBanner(localized(text)); };
  // The preview hides only when it is showing this very item; a preview of another item stays up.
  host.dismissPreviewOf = [this](const QUuid& id) {
    QuickPasteImagePreviewPanelController* preview =
        data_ ? data_->imagePreviewController() : nullptr;
    if (preview && preview->previewedItemID() == id) preview->hide();
  };
  // An id can sit in both the stack and the usage order, so both are told to drop it; either list
  // may be absent.
  host.forgetItem = [&m](const QUuid& id) {
    if (StackList* stack = m.history().stack()) stack->remove(id);
    if (QuickPasteUsageOrderList* order = m.history().usageOrder()) order->forget(id);
  };
  host.removeImageFiles = [&m](const ClipboardItem& item) {
    m.materializedImageFiles().removeArtifacts(item);
  };
  host.deleteThumbnails = [this](const QUuid& id) {
    if (ThumbnailStore* thumbnails = data_ ? data_->thumbnailStore() : nullptr)
      thumbnails->deleteThumbnails({id});
  };
  edits_ = std::make_unique<QuickPasteItemEdits>(m.clock(), m.fileManager(), std::move(host));
}

// With a page reader the result arrives through its callback, with this panel passed along as
// context. Without one the item is fetched on the spot and done runs before this call returns, so
// callers must be ready for either order.
void AppModelPanel::readItem(const QUuid& id, ItemDone done) {
  if (QuickPasteBrowserPageReader* reader = data_ ? data_->pageReader() : nullptr)
    reader->readItem(id, this, std::move(done));
  else
    done(fetchItem_(id));
}

// Runs act only with an item that was found and is still wanted. In every other case act is
// dropped silently, apart from the optional banner, so a caller that must hear about failure needs
// copyItem's style of callback instead.
void AppModelPanel::whenItemIsRead(const QUuid& id, std::function<bool()> stillWanted,
                                   bool bannerWhenGone,
                                   std::function<void(const ClipboardItem&)> act) {
  readItem(id, [this, stillWanted = std::move(stillWanted), bannerWhenGone,
                act = std::move(act)](const std::optional<ClipboardItem>& item) {
    // Checked after the read, not before it, because the lock may be armed or the selection may
    // move while the read is under way. An empty stillWanted means the item is wanted regardless.
    if (model_.quickPasteLockArmed() || (stillWanted && !stillWanted())) return;
    if (!item) {
      if (bannerWhenGone && commands_) commands_->showFileNotFound();
      return;
    }
    act(*item);
  });
}

// Unlike whenItemIsRead, this reports back on each outcome: copied gets false when the lock is
// armed, the item is no longer wanted or is missing, there is no paste service, or the copy yields
// no value.
void AppModelPanel::copyItem(const QUuid& id, std::function<bool()> stillWanted,
                             bool bannerWhenGone, std::function<void(bool)> copied) {
  readItem(id, [this, stillWanted = std::move(stillWanted), bannerWhenGone,
                copied = std::move(copied)](const std::optional<ClipboardItem>& item) {
    bool done = false;
    if (!model_.quickPasteLockArmed() && (!stillWanted || stillWanted())) {
      if (!item && bannerWhenGone && commands_) commands_->showFileNotFound();
      PasteService* service = model_.pasteService();
      if (item && service) done = service->copy(*item, PasteFormat::RichText).has_value();
    }
    if (copied) copied(done);
  });
}

// True only while the panel is up and the selected card carries this id. The range test covers an
// empty list and a stale index: with three cards, index -1 or 3 gives false before the list is
// touched.
bool AppModelPanel::selects(const QUuid& id) const {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const qint64 index = model_.quickPaste().selectedIndex();
  return model_.quickPaste().panelShown() && index >= 0 && index < shown.size() &&
         shown[index].id == id;
}

// Gathers what the file name and path commands need, in two depths. The cheap depth uses just the
// card and an already known copy path; the full depth reads the stored item and may start writing
// an image copy. Without a valid selection the facts come back empty, and a card that is not an
// image needs nothing beyond its own fields.
QuickPasteCardFileFacts AppModelPanel::selectedCardFileFacts(bool lookUpStoredItem) const {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const qint64 index = model_.quickPaste().selectedIndex();
  if (index < 0 || index >= shown.size()) return {};
  const QuickPasteItemSnapshot& card = shown[index];
  QuickPasteCardFileFacts facts{card.contentType, card.resolvedFilePath, card.plainText};
  if (card.contentType != ClipboardContentType::Image) return facts;
  if (!lookUpStoredItem) {
    // The key map asks on every key: no store read, no file looked at.
    facts.storedType = ClipboardContentType::Image;
    // Asks for the recorded path by id alone, whereas the full lookup below passes the whole item
    // to existingPath.
    facts.imageCopyPath = model_.materializedImageFiles().writtenPath(card.id);
    return facts;
  }
  const std::optional<ClipboardItem> item = selectedItem();
  if (!item) return facts;
  facts.storedType = item->contentType();
  // A card shown as an image can come from a stored item of another type. Such an item has its own
  // file, so its stored path is used and no image copy is made.
  if (item->contentType() != ClipboardContentType::Image) {
    facts.storedResolvedFilePath = item->resolvedStoredFilePath();
    return facts;
  }
  MaterializedImageFiles& files = model_.materializedImageFiles();
  facts.imageCopyPath = files.existingPath(*item);
  // The command works once the copy exists; it is written now, off this thread.
  if (!facts.imageCopyPath) files.prewarm(*item);
  return facts;
}

// The result tells whether the key was used up. A missing item still uses up the key after the
// banner, except for PinItem, which returns false just as it does for an item that cannot be
// pinned.
bool AppModelPanel::runItemEdit(QuickPasteKeyAction action) {
  std::optional<ClipboardItem> item = selectedItem();
  if (!item) {
    if (commands_) commands_->showFileNotFound();
    return action != QuickPasteKeyAction::PinItem;
  }
  switch (action) {
  case QuickPasteKeyAction::ToggleFavorite:
    edits_->toggleFavorite(*item);
    return true;
  case QuickPasteKeyAction::PinItem: {
    // Pinning on screen: an item that previews as an image, or a text or link; any other
    // item leaves ⌘H to the focused view.
    QuickPastePinning* pinning = data_ ? data_->pinning() : nullptr;
    if (!pinning || !(pinning->usesCustomImagePreview(*item) ||
                      QuickPastePreviewPredicates::isPinnableTextOrLinkItem(*item)))
      return false;
    pinning->pinQuickPasteItem(*item, std::nullopt);
    return true;
  }
  case QuickPasteKeyAction::RevealItem:
    edits_->revealItem(*item);
    return true;
  default:
    return false;
  }
}

// Both paste commands and the copy command share one lookup: PasteFileName takes the name, and any
// other action takes the path. The full lookup is asked for because it is the one that starts
// writing a missing image copy.
bool AppModelPanel::runFileKey(QuickPasteKeyAction action) {
  const QuickPasteCardFileFacts facts = selectedCardFileFacts(true);
  const QuickPasteCardFileText text = action == QuickPasteKeyAction::PasteFileName
                                          ? QuickPasteCardFileTexts::name(facts)
                                          : QuickPasteCardFileTexts::path(facts);
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const QuickPasteItemSnapshot& card = shown[model_.quickPaste().selectedIndex()];
  if (!text.text) {
    // An image's PNG copy is being written: the command runs once it is there, if the card
    // is still the one selected on the panel.
    if (text.needsImageCopy) runFileKeyOnceImageCopyIsWritten(action, card.id);
    // The key counts as handled even with no text to give, whether a copy is on its way or not.
    return true;
  }
  switch (action) {
  case QuickPasteKeyAction::PasteFileName:
  case QuickPasteKeyAction::PasteFilePath:
    if (commands_) commands_->pasteDerivedText(*text.text, card.appBundleId, card.appName, true);
    return true;
  case QuickPasteKeyAction::CopyFilePath:
    QGuiApplication::clipboard()->setText(*text.text);
    messages_.showToast(model_.localizedString(QStringLiteral("路径已复制到剪贴板")), false);
    return true;
  default:
    return false;
  }
}

// Keeps at most one waiting command. A newer request drops the previous pair of connections first,
// so pressing the key for card A and then card B runs only B's command. Success and failure each
// retire both connections, which leaves no stale listener behind.
void AppModelPanel::runFileKeyOnceImageCopyIsWritten(QuickPasteKeyAction action,
                                                     const QUuid& itemId) {
  MaterializedImageFiles& files = model_.materializedImageFiles();
  disconnect(pendingFileKey_);
  disconnect(pendingFileKeyFailure_);
  pendingFileKey_ = connect(&files, &MaterializedImageFiles::written, this,
                            [this, action, itemId](const QUuid& id) {
                              // The signal fires for any image's copy, so other ids are ignored
                              // and the wait goes on.
                              if (id != itemId) return;
                              disconnect(pendingFileKey_);
                              disconnect(pendingFileKeyFailure_);
                              // The connections are cut before this call because runFileKey may
                              // wait again and store new ones in the same members; cutting them
                              // afterwards would cancel that new wait. The facts are gathered
                              // afresh, so the command sees the path just written.
                              if (selects(itemId)) runFileKey(action);
                            });
  pendingFileKeyFailure_ =
      connect(&files, &MaterializedImageFiles::writeFailed, this, [this, itemId](const QUuid& id) {
        // A failed write ends the wait quietly, and a later write of the same image will not run
        // the old command.
        if (id != itemId) return;
        disconnect(pendingFileKey_);
        disconnect(pendingFileKeyFailure_);
      });
}

// Handles EditItem by opening the edit window from the item's id; any other action shows the
// recognised text. It returns true in all cases, even when the item is missing or there is no
// presenter.
bool AppModelPanel::openSelectedItemWindow(QuickPasteKeyAction action) {
  const std::optional<ClipboardItem> item = selectedItem();
  if (!item) {
    if (commands_) commands_->showFileNotFound();
    return true;
  }
  if (action == QuickPasteKeyAction::EditItem) {
    openItemWindow(item->id, QuickPasteCardMenuCommand::Edit);
    return true;
  }
  // The key map offers ⌘O only for a card whose text was recognised already.
  if (QuickPasteOCRPresentation* ocr = data_ ? data_->ocrPresentation() : nullptr)
    ocr->showOCRResultForItem(*item);
  return true;
}

// The next mode is counted from the current one along the user's mode order, backwards when
// reverse is set. The switch goes through the panel flows, which also clear the search, so without
// them nothing changes.
void AppModelPanel::switchSearchMode(bool reverse) {
  QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr;
  if (!flows) return;
  const QuickPasteSearchMode next = QuickPasteSearchModes::cycled(
      data_->panelFlowState().quickPasteSearchMode(), model_.quickPasteSearchModeOrder(), reverse);
  flows->searchModes().switchQuickPasteSearchModeClearingSearch(
      next, QuickPasteSearchModeLayoutAnimation::Animated);
}

} // namespace olvu
