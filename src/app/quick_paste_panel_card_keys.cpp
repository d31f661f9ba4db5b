// The panel's keys on the selected card and the commands they run.
#include "app/quick_paste_panel_card_keys.h"

#include "app/app_model.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/history/stored_item_lookup.h"
#include "quickpaste/assembly/quick_paste_top_bar_installation.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_item_edits.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"

#include <QClipboard>
#include <QGuiApplication>

namespace olvu {

namespace {

// What the file commands know of a card from the card alone.
QuickPasteCardFileFacts cardFileFacts(const QuickPasteItemSnapshot& card) {
  return {card.contentType, card.resolvedFilePath, card.plainText};
}

} // namespace

QuickPastePanelCardKeys::QuickPastePanelCardKeys(AppModel& model, QuickPasteDataFeature& data,
                                                 QuickPastePanelAssembly& panel)
    : model_(model), data_(data), panel_(panel) {}

void QuickPastePanelCardKeys::showFileNotFound() {
  if (QuickPasteItemCommands* commands = panel_.commands()) commands->showFileNotFound();
}

bool QuickPastePanelCardKeys::perform(const QuickPasteKeyDecision& decision) {
  using Action = QuickPasteKeyAction;
  switch (decision.action) {
  case Action::UndoDeletion:
    if (QuickPasteDeletionUndo* undo = data_.deletionUndo()) undo->undoLastQuickPasteDeletion();
    return true;
  case Action::MoveCardSelection:
    moveSelection(decision.direction, decision.isRepeat);
    return true;
  case Action::ExecuteCurrentFocus:
    return pasteSelectedCard();
  case Action::PasteDisplayedIndex:
    return pasteCard(decision.index);
  case Action::CopyItem:
  case Action::DownloadItem:
  case Action::ShareItem:
  case Action::DeleteItem:
    return runOnSelectedItem(decision.action);
  case Action::ToggleFavorite:
  case Action::PinItem:
  case Action::RevealItem:
    return runItemEdit(decision.action);
  case Action::PasteFileName:
  case Action::PasteFilePath:
  case Action::CopyFilePath:
    return runFileKey(decision.action);
  case Action::EditItem:
  case Action::ShowOcr:
    return openSelectedItemWindow(decision.action);
  default:
    return false;
  }
}

void QuickPastePanelCardKeys::moveSelection(QuickPasteCardDirection direction, bool isRepeat) {
  QuickPasteState& state = model_.quickPaste();
  const qsizetype loaded = state.displayedItems().size();
  const qint64 displayCount = state.quickPasteDisplayCount();
  const int count = int(displayCount >= 1 ? displayCount : loaded);
  const int target = quickPasteCardSelectionTarget(model_.quickPastePanelRowMode(), count,
                                                   int(state.selectedIndex()), direction);
  // The display count may run ahead of the loaded cards.
  if (target >= loaded) return;
  state.selectedIndex.set(target);
  state.isKeyRepeating.set(isRepeat);
}

bool QuickPastePanelCardKeys::runOnSelectedItem(QuickPasteKeyAction action) {
  const QuickPasteItemSnapshot* card = selectedCard();
  if (action == QuickPasteKeyAction::DeleteItem) {
    // A gone item is no card left to delete; its payload is not needed to know.
    if (!card || !lookUpStoredItem(model_, card->id)) return true;
    panel_.hidePreviews();
    model_.quickPaste().requestAnimatedDeletion(card->id);
    return true;
  }
  if (!card) {
    showFileNotFound();
    return true;
  }
  // The payload (a picture of megabytes) is read off the GUI thread; the command runs when it
  // lands if the card is still the one selected.
  const QUuid id = card->id;
  const auto stillSelected = [this, id] { return selects(id); };
  switch (action) {
  case QuickPasteKeyAction::CopyItem:
    panel_.copyItem(id, stillSelected, true);
    break;
  case QuickPasteKeyAction::DownloadItem:
    panel_.whenItemIsRead(id, stillSelected, true, [this](const ClipboardItem& item) {
      if (QuickPasteItemDownloads* downloads = data_.downloads()) {
        if (item.contentType() == ClipboardContentType::File)
          downloads->saveFileItem(item);
        else
          downloads->saveImageItem(item);
      }
    });
    break;
  case QuickPasteKeyAction::ShareItem:
    panel_.whenItemIsRead(id, stillSelected, true,
                          [this](const ClipboardItem& item) { panel_.showSharePicker(item); });
    break;
  default:
    break;
  }
  return true;
}

const QuickPasteItemSnapshot* QuickPastePanelCardKeys::selectedCard() const {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const qint64 index = model_.quickPaste().selectedIndex();
  return index >= 0 && index < shown.size() ? &shown[index] : nullptr;
}

bool QuickPastePanelCardKeys::pasteSelectedCard() {
  dropPasteOnAnswer();
  if (pasteOnceTheSearchAnswers()) return true;
  return pasteCard(int(model_.quickPaste().selectedIndex()));
}

bool QuickPastePanelCardKeys::pasteOnceTheSearchAnswers() {
  QuickPastePaging* paging = data_.paging();
  if (!paging || !panel_.topBar()) return false;
  // The cards shown meanwhile belong to the query before: pasting the selected one pasted a
  // card the query may not even find.
  QuickPasteSearchController& search = panel_.topBar()->searchController();
  if (search.isDebouncePending()) search.runPendingSearchNow();
  if (!paging->isReloadPending()) return false;
  QuickPasteState& state = model_.quickPaste();
  pasteOnAnswer_ = connect(paging, &QuickPastePaging::reloadAnswered, this, [this] {
    dropPasteOnAnswer();
    pasteCard(int(model_.quickPaste().selectedIndex()));
  });
  pasteOnAnswerHidden_ = connect(&state.panelShown, &PublishedSignal::changed, this, [this] {
    if (!model_.quickPaste().panelShown()) dropPasteOnAnswer();
  });
  return true;
}

void QuickPastePanelCardKeys::dropPasteOnAnswer() {
  disconnect(pasteOnAnswer_);
  disconnect(pasteOnAnswerHidden_);
}

bool QuickPastePanelCardKeys::pasteCard(int index) {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  QuickPasteItemCommands* commands = panel_.commands();
  if (!commands || index < 0 || index >= shown.size()) return false;
  return commands->pasteByDisplayedIndex(index, shown[index], PasteFormat::PlainText, true);
}

bool QuickPastePanelCardKeys::selects(const QUuid& id) const {
  const QuickPasteItemSnapshot* card = selectedCard();
  return model_.quickPaste().panelShown() && card && card->id == id;
}

QuickPasteCardFileFacts QuickPastePanelCardKeys::selectedCardFileFacts() const {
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

bool QuickPastePanelCardKeys::runItemEdit(QuickPasteKeyAction action) {
  const QuickPasteItemSnapshot* card = selectedCard();
  if (!card) {
    showFileNotFound();
    return action != QuickPasteKeyAction::PinItem;
  }
  const QUuid id = card->id;
  switch (action) {
  case QuickPasteKeyAction::ToggleFavorite: {
    // The flag alone is written: the row is read without its payloads, which the save leaves
    // as they are.
    const bool found =
        panel_.editing().edit(id, [](QuickPasteItemEdits& edits, ClipboardItem& item) {
          edits.toggleFavorite(item);
          return true;
        });
    if (!found) showFileNotFound();
    return true;
  }
  case QuickPasteKeyAction::PinItem:
    // Pinning on screen: a picture, a text or a link, as the card shows it; any other item
    // leaves ⌘H to the focused view. The pinned window takes the panel's place, so it comes
    // only while the card is still the one selected.
    if (!data_.pinning() ||
        !QuickPastePinning::mayPinOnScreen(card->contentType, card->resolvedFilePath))
      return false;
    panel_.whenItemIsRead(
        id, [this, id] { return selects(id); }, true,
        [this, id](const ClipboardItem& item) {
          panel_.pinOnScreen(item, std::nullopt, [this, id] { return selects(id); });
        });
    return true;
  case QuickPasteKeyAction::RevealItem:
    // The file manager opens beside the panel: the item asked for is revealed even when the
    // selection moved or the panel went meanwhile.
    panel_.whenItemIsRead(id, nullptr, true,
                          [this](const ClipboardItem& item) { panel_.editing().reveal(item); });
    return true;
  default:
    return false;
  }
}

bool QuickPastePanelCardKeys::runFileKey(QuickPasteKeyAction action) {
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
  panel_.readItem(card.id, [this, action, card](const std::optional<ClipboardItem>& item) {
    if (!panel_.stillWants([this, id = card.id] { return selects(id); })) return;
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

void QuickPastePanelCardKeys::runFileKeyOn(QuickPasteKeyAction action,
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
    if (QuickPasteItemCommands* commands = panel_.commands())
      commands->pasteDerivedText(*text.text, card.appBundleId, card.appName, true);
    return;
  case QuickPasteKeyAction::CopyFilePath:
    QGuiApplication::clipboard()->setText(*text.text);
    panel_.messages().showToast(model_.localizedString(QStringLiteral("路径已复制到剪贴板")),
                                false);
    return;
  default:
    return;
  }
}

void QuickPastePanelCardKeys::runFileKeyOnceImageCopyIsWritten(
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
                if (!panel_.stillWants([this, itemId] { return selects(itemId); })) return;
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

bool QuickPastePanelCardKeys::openSelectedItemWindow(QuickPasteKeyAction action) {
  // The edit's preview reads its item off the GUI thread (a text may be megabytes) and says
  // when it is gone; the recognised text is read with the row alone.
  const QuickPasteItemSnapshot* card = selectedCard();
  if (card && action == QuickPasteKeyAction::EditItem) {
    panel_.openItemWindow(card->id, QuickPasteCardMenuCommand::Edit);
    return true;
  }
  if (!card) {
    showFileNotFound();
    return true;
  }
  // The key map offers ⌘O only for a card whose text was recognised already. A card no
  // longer selected when it lands (or a panel gone) wants it no more.
  const QUuid id = card->id;
  panel_.showRecognizedTextOnceRead(id, [this, id] { return selects(id); });
  return true;
}

} // namespace olvu
