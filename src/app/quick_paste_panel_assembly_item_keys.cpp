// The panel's card commands that change or hand out the selected item: favourite, pinning
// on screen, reveal, its file's name and path, editing it, its recognised text, and the Tab
// switch between the search modes; the item reads off the GUI thread that copies share.
#include "app/quick_paste_panel_assembly.h"
#include "quickpaste/preview/item_preview_services.h"

#include "app/app_model.h"
#include "app/paste_automation.h"
#include "app/quick_paste_card_item_edits.h"
#include "features/history/stored_item_lookup.h"
#include "model/quick_paste_search_mode.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_card_file_text.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_item_edits.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

namespace olvu {

using namespace std::chrono_literals;

namespace {

// What the file commands know of a card from the card alone.
QuickPasteCardFileFacts cardFileFacts(const QuickPasteItemSnapshot& card) {
  return {card.contentType, card.resolvedFilePath, card.plainText};
}

} // namespace

void QuickPastePanelAssembly::readItem(const QUuid& id, ItemDone done, ItemPayload payload) {
  if (QuickPasteBrowserPageReader* reader = data_ ? data_->pageReader() : nullptr) {
    reader->readItem(id, this, std::move(done), payload);
    return;
  }
  const std::optional<StoredClipboardItem> stored = payload == ItemPayload::Loaded
                                                        ? lookUpStoredItemWithPayload(model_, id)
                                                        : lookUpStoredItem(model_, id);
  done(stored ? std::optional(stored->object) : std::nullopt);
}

bool QuickPastePanelAssembly::stillWants(const std::function<bool()>& stillWanted) const {
  return !model_.quickPasteLockArmed() && (!stillWanted || stillWanted());
}

void QuickPastePanelAssembly::whenItemIsRead(const QUuid& id, std::function<bool()> stillWanted,
                                             bool bannerWhenGone,
                                             std::function<void(const ClipboardItem&)> act,
                                             std::function<void()> notDone, ItemPayload payload) {
  readItem(
      id,
      [this, stillWanted = std::move(stillWanted), bannerWhenGone, act = std::move(act),
       notDone = std::move(notDone)](const std::optional<ClipboardItem>& item) {
        const bool wanted = stillWants(stillWanted);
        if (wanted && item) {
          act(*item);
          return;
        }
        if (wanted && bannerWhenGone && commands_) commands_->showFileNotFound();
        if (notDone) notDone();
      },
      payload);
}

void QuickPastePanelAssembly::copyItem(const QUuid& id, std::function<bool()> stillWanted,
                                       bool bannerWhenGone, std::function<void(bool)> copied) {
  whenItemIsRead(
      id, std::move(stillWanted), bannerWhenGone,
      [this, copied](const ClipboardItem& item) {
        PasteService* service = model_.pasteAutomation().service();
        const bool done = service && service->copy(item, PasteFormat::RichText).has_value();
        if (copied) copied(done);
      },
      [copied] {
        if (copied) copied(false);
      });
}

void QuickPastePanelAssembly::pinOnScreen(const ClipboardItem& item,
                                          const std::optional<QRectF>& frame,
                                          std::function<bool()> stillWanted) {
  QuickPastePinning* pinning = data_ ? data_->pinning() : nullptr;
  if (!pinning) return;
  // The picture lands from a worker, perhaps after this panel went.
  pinning->pinQuickPasteItem(
      item, frame,
      [self = QPointer<QuickPastePanelAssembly>(this), stillWanted = std::move(stillWanted)] {
        return self && self->stillWants(stillWanted);
      });
}

bool QuickPastePanelAssembly::selects(const QUuid& id) const {
  const QuickPasteItemSnapshot* card = selectedCard();
  return model_.quickPaste().panelShown() && card && card->id == id;
}

QuickPasteCardFileFacts QuickPastePanelAssembly::selectedCardFileFacts() const {
  const QuickPasteItemSnapshot* card = selectedCard();
  if (!card) return {};
  QuickPasteCardFileFacts facts = cardFileFacts(*card);
  if (card->contentType != ClipboardContentType::Image) return facts;
  // The key map asks on every key: no store read, no file looked at. Before any copy was
  // asked for, none was written.
  facts.storedType = ClipboardContentType::Image;
  if (const MaterializedImageFiles* files = model_.previews().imageFilesIfMade()) {
    facts.imageCopyPath = files->writtenPath(card->id);
  }
  return facts;
}

bool QuickPastePanelAssembly::runItemEdit(QuickPasteKeyAction action) {
  const QuickPasteItemSnapshot* card = selectedCard();
  if (!card) {
    if (commands_) commands_->showFileNotFound();
    return action != QuickPasteKeyAction::PinItem;
  }
  const QUuid id = card->id;
  switch (action) {
  case QuickPasteKeyAction::ToggleFavorite: {
    // The flag alone is written: the row is read without its payloads, which the save leaves
    // as they are.
    const bool found = editing_->edit(id, [](QuickPasteItemEdits& edits, ClipboardItem& item) {
      edits.toggleFavorite(item);
      return true;
    });
    if (!found && commands_) commands_->showFileNotFound();
    return true;
  }
  case QuickPasteKeyAction::PinItem:
    // Pinning on screen: a picture, a text or a link, as the card shows it; any other item
    // leaves ⌘H to the focused view. The pinned window takes the panel's place, so it comes
    // only while the card is still the one selected.
    if (!data_ || !data_->pinning() ||
        !QuickPastePinning::mayPinOnScreen(card->contentType, card->resolvedFilePath))
      return false;
    whenItemIsRead(
        id, [this, id] { return selects(id); }, true,
        [this, id](const ClipboardItem& item) {
          pinOnScreen(item, std::nullopt, [this, id] { return selects(id); });
        });
    return true;
  case QuickPasteKeyAction::RevealItem:
    // The file manager opens beside the panel: the item asked for is revealed even when the
    // selection moved or the panel went meanwhile.
    whenItemIsRead(id, nullptr, true,
                   [this](const ClipboardItem& item) { editing_->reveal(item); });
    return true;
  default:
    return false;
  }
}

bool QuickPastePanelAssembly::runFileKey(QuickPasteKeyAction action) {
  if (!selectedCard()) return true;
  // A copy: the list may change before the item's read lands.
  const QuickPasteItemSnapshot card = *selectedCard();
  if (card.contentType != ClipboardContentType::Image) {
    runFileKeyOn(action, card, cardFileFacts(card));
    return true;
  }
  // A picture's path is its PNG copy's, written from its bytes: the item is read whole off the
  // GUI thread. The key acts when it lands only while the card is still the one selected, as
  // ⌘C does: a path pasted or copied late for a card no longer selected is not what the user
  // chose. A gone item leaves the card's own facts.
  readItem(card.id, [this, action, card](const std::optional<ClipboardItem>& item) {
    if (!stillWants([this, id = card.id] { return selects(id); })) return;
    QuickPasteCardFileFacts facts = cardFileFacts(card);
    if (item) {
      facts.storedType = item->contentType();
      if (item->contentType() != ClipboardContentType::Image) {
        facts.storedResolvedFilePath = item->resolvedStoredFilePath();
      } else {
        MaterializedImageFiles& files = model_.previews().imageFiles();
        facts.imageCopyPath = files.existingPath(*item);
        // The command works once the copy exists; it is written now, off this thread.
        if (!facts.imageCopyPath) files.prewarm(*item);
      }
    }
    runFileKeyOn(action, card, facts);
  });
  return true;
}

void QuickPastePanelAssembly::runFileKeyOn(QuickPasteKeyAction action,
                                           const QuickPasteItemSnapshot& card,
                                           const QuickPasteCardFileFacts& facts) {
  const QuickPasteCardFileText text = action == QuickPasteKeyAction::PasteFileName
                                          ? QuickPasteCardFileTexts::name(facts)
                                          : QuickPasteCardFileTexts::path(facts);
  if (!text.text) {
    // An image's PNG copy is being written: the command runs once it is there, if the card
    // is still the one selected on the panel.
    if (text.needsImageCopy) runFileKeyOnceImageCopyIsWritten(action, card, facts);
    return;
  }
  switch (action) {
  case QuickPasteKeyAction::PasteFileName:
  case QuickPasteKeyAction::PasteFilePath:
    if (commands_) commands_->pasteDerivedText(*text.text, card.appBundleId, card.appName, true);
    return;
  case QuickPasteKeyAction::CopyFilePath:
    QGuiApplication::clipboard()->setText(*text.text);
    messages_.showToast(model_.localizedString(QStringLiteral("路径已复制到剪贴板")), false);
    return;
  default:
    return;
  }
}

void QuickPastePanelAssembly::runFileKeyOnceImageCopyIsWritten(
    QuickPasteKeyAction action, const QuickPasteItemSnapshot& card,
    const QuickPasteCardFileFacts& facts) {
  MaterializedImageFiles& files = model_.previews().imageFiles();
  disconnect(pendingFileKey_);
  disconnect(pendingFileKeyFailure_);
  const QUuid itemId = card.id;
  pendingFileKey_ =
      connect(&files, &MaterializedImageFiles::written, this,
              [this, action, card, facts, itemId](const QUuid& id, const QString& path) {
                if (id != itemId) return;
                disconnect(pendingFileKey_);
                disconnect(pendingFileKeyFailure_);
                if (!stillWants([this, itemId] { return selects(itemId); })) return;
                QuickPasteCardFileFacts written = facts;
                written.imageCopyPath = path;
                runFileKeyOn(action, card, written);
              });
  pendingFileKeyFailure_ =
      connect(&files, &MaterializedImageFiles::writeFailed, this, [this, itemId](const QUuid& id) {
        if (id != itemId) return;
        disconnect(pendingFileKey_);
        disconnect(pendingFileKeyFailure_);
      });
}

bool QuickPastePanelAssembly::openSelectedItemWindow(QuickPasteKeyAction action) {
  // The edit's preview reads its item off the GUI thread (a text may be megabytes) and says
  // when it is gone; the recognised text is read with the row alone.
  const QuickPasteItemSnapshot* card = selectedCard();
  if (card && action == QuickPasteKeyAction::EditItem) {
    openItemWindow(card->id, QuickPasteCardMenuCommand::Edit);
    return true;
  }
  if (!card) {
    if (commands_) commands_->showFileNotFound();
    return true;
  }
  // The key map offers ⌘O only for a card whose text was recognised already. A card no
  // longer selected when it lands (or a panel gone) wants it no more.
  const QUuid id = card->id;
  showRecognizedTextOnceRead(id, [this, id] { return selects(id); });
  return true;
}

void QuickPastePanelAssembly::showRecognizedTextOnceRead(const QUuid& id,
                                                         std::function<bool()> stillWanted) {
  // The text comes with the item's row.
  whenItemIsRead(
      id, std::move(stillWanted), true,
      [this](const ClipboardItem& item) {
        if (QuickPasteOCRPresentation* ocr = data_ ? data_->ocrPresentation() : nullptr)
          ocr->showOCRResultForItem(item);
      },
      nullptr, ItemPayload::LeftInStore);
}

void QuickPastePanelAssembly::switchSearchMode(bool reverse) {
  QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr;
  if (!flows) return;
  const QuickPasteSearchMode next = QuickPasteSearchModes::cycled(
      data_->panelFlowState().quickPasteSearchMode(), model_.quickPasteSearchModeOrder(), reverse);
  flows->searchModes().switchQuickPasteSearchModeClearingSearch(
      next, QuickPasteSearchModeLayoutAnimation::Animated);
}

} // namespace olvu
