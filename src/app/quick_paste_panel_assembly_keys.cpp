// The panel's keyboard: the facts the key map decides on, and the decided action run on the
// panel, its previews, the search and the selected card.
#include "app/quick_paste_panel_assembly.h"

#include "app/app_model.h"
#include "app/quick_paste_browser_installer.h"
#include "app/quick_paste_top_bar_installer.h"
#include "features/applications/applications_feature.h"
#include "features/history/stored_item_lookup.h"
#include "features/pet/desktop_pet_controller.h"
#include "lock/quick_paste_lock.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_card_shortcut_labels.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace olvu {
namespace {

// Both flags stay false when the focus is on something other than the three text widgets tested
// below, or when nothing has it.
struct PanelFocusFacts {
  bool inTextView = false;
  bool hasSelection = false;
};

// qobject_cast gives null for a null widget, so a missing focus falls through to the empty facts.
// QPlainTextEdit does not derive from QTextEdit and so needs a test of its own.
PanelFocusFacts panelFocusFacts() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* line = qobject_cast<QLineEdit*>(focus)) return {true, line->hasSelectedText()};
  if (auto* text = qobject_cast<QTextEdit*>(focus))
    return {true, text->textCursor().hasSelection()};
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
    return {true, plain->textCursor().hasSelection()};
  return {};
}

} // namespace

// Gathers the facts afresh for every key, so the decision rests on the state at that moment and
// nothing is cached between keys. It dereferences data_ unchecked: handlePanelKeyEvent returns
// before calling it when data_ is null, and any new caller must do the same.
QuickPasteKeyMapState QuickPastePanelAssembly::keyMapState() const {
  AppModel& m = model_;
  QuickPasteDataFeature& data = *data_;
  const QuickPastePanelFlowState& flow = data.panelFlowState();
  QuickPasteKeyMapState s;
  s.lockArmed = m.quickPasteLockArmed();
  s.showsQuitConfirmation = flow.quickPasteShowsQuitConfirmation();
  s.fullscreenBrowserVisible = m.quickPaste().fullscreenBrowserVisible();
  s.showsLockOverlay = m.quickPasteShowsLockOverlay();
  // The prompt counts only if quickPasteKeyPressedBefore says the key was not pressed before the
  // prompt came up. Otherwise the key is decided as though there were no prompt, so a key already
  // on its way cannot answer a question nobody had seen yet.
  s.showsLaunchAtLoginPrompt =
      m.quickPasteShowsLaunchAtLoginPrompt() &&
      !quickPasteKeyPressedBefore(panelKeyTime_, launchAtLoginPromptShownAt_);
  s.suppressSpacePreviewToggleUntilKeyUp = flow.suppressSpacePreviewToggleUntilKeyUp();
  s.recentAppsDrawerVisible = m.quickPaste().recentAppsDrawerVisible();
  s.searchMode = flow.quickPasteSearchMode();
  // Dismissing the results sets just the dismissed flag and leaves the visible one as it is, so
  // both have to be asked.
  s.inlineResultsShowing = flow.isQuickPasteInlineSearchOverlayVisible() &&
                           !flow.quickPasteInlineSearchOverlayDismissed();
  s.searchTextEmpty = flow.searchText().isEmpty();
  const PanelFocusFacts focus = panelFocusFacts();
  s.focusInTextView = focus.inTextView;
  s.textViewHasSelection = focus.hasSelection;
  // With no undo object there is nothing to bring back, which the key map sees as an empty stack.
  s.deletionUndoStackEmpty = !data.deletionUndo() || data.deletionUndo()->isEmpty();
  s.rowMode = m.quickPastePanelRowMode();
  s.customCategoryEditorVisible = flow.isQuickPasteCustomCategoryEditorVisible();
  s.inputMethodComposing = topBar_ && topBar_->searchController().isSearchTextComposing();
  // A Quick Look window on its way out counts as gone already, though it may still report itself
  // visible.
  s.systemQuickLookVisible =
      m.previews().systemQuickLook().isVisible() && !m.previews().systemQuickLook().isHiding();
  // A preview never built is not up: asking must not build its windows.
  if (QuickPasteImagePreviewPanelController* preview = data.builtImagePreviewController())
    s.previewPanelVisible = preview->isVisible();
  s.previewEditing = browser_ && browser_->isPreviewEditing();
  const QList<QuickPasteItemSnapshot>& shown = m.quickPaste().displayedItems();
  s.displayedCount = int(shown.size());
  s.selectedIndex = int(m.quickPaste().selectedIndex());
  // With an index of -1, an empty list or an index past the loaded cards, selectedCard keeps its
  // default and the key map sees no card. This is the same range test selectedCard() makes.
  if (s.selectedIndex >= 0 && s.selectedIndex < shown.size()) {
    const QuickPasteItemSnapshot& card = shown[s.selectedIndex];
    // A file card's name comes from its path, an image's from its PNG copy, which the
    // command itself has written when there is none yet.
    const QuickPasteCardFileFacts files = selectedCardFileFacts();
    const bool image = card.contentType == ClipboardContentType::Image;
    // An image reports a name and a path even when imageCopyPath is not known yet, since
    // runFileKey gets the copy written and runs the command afterwards. Recognised text that is
    // absent and text that is empty both count as none.
    s.selectedCard = QuickPasteKeyMapState::SelectedCard{
        .contentType = card.contentType,
        .hasFileName = image || QuickPasteCardFileTexts::name(files).text.has_value(),
        .hasFilePath = image || QuickPasteCardFileTexts::path(files).text.has_value(),
        .hasOcrText = card.ocrText && !card.ocrText->isEmpty()};
  }
  s.shortcuts = quickPasteKeyMapShortcuts(quickPasteCardShortcutLabels(m));
  return s;
}

// The action runs before the consumption is looked at, so a PassedOn key may have done its work
// here and still reaches the focused view. With ActionResult the action's own answer decides: if
// pasteCard returns false because no card is at the index, the key is passed on.
bool QuickPastePanelAssembly::handlePanelKeyEvent(const HotKeyEvent& event) {
  if (!data_) return false;
  const QuickPasteKeyDecision decision = decideQuickPasteKey(event, keyMapState());
  const bool result = perform(decision);
  switch (decision.consumption) {
  case QuickPasteKeyConsumption::Consumed:
    return true;
  case QuickPasteKeyConsumption::PassedOn:
    return false;
  case QuickPasteKeyConsumption::ActionResult:
    return result;
  }
  return false;
}

// The panel and search actions are tried first, then the card actions. A decision of None returns
// before the pet is touched.
bool QuickPastePanelAssembly::perform(const QuickPasteKeyDecision& decision) {
  if (decision.action == QuickPasteKeyAction::None) return false;
  // Keyboard work in the panel: a perched pet stays up under a resting pointer.
  if (DesktopPetController* pet = model_.pet().controller)
    pet->suppressAttachedDuckingUntilMouseExit();
  // The test asks whether there is an answer, not whether it is true. An answer of false, such as
  // a preview toggle that did nothing, is returned as it is and does not go on to performCardKey.
  if (const auto result = performPanelKey(decision)) return *result;
  return performCardKey(decision);
}

// An empty optional means the action belongs to neither this switch nor performSearchKey, which
// the default case hands over to. A new panel or search action needs a case in one of them, or it
// ends up in performCardKey.
std::optional<bool>
QuickPastePanelAssembly::performPanelKey(const QuickPasteKeyDecision& decision) {
  QuickPasteDataFeature& data = *data_;
  QuickPastePanelFlowState& flow = data.panelFlowState();
  using Action = QuickPasteKeyAction;
  switch (decision.action) {
  case Action::ArmLock:
    model_.quickPasteLock().armQuickPasteLock();
    return true;
  case Action::DismissLaunchAtLoginPrompt:
    model_.quickPasteShowsLaunchAtLoginPrompt.set(false);
    return true;
  case Action::CloseQuitConfirmation:
    flow.quickPasteShowsQuitConfirmation.set(false);
    return true;
  case Action::ConfirmQuit:
    if (QuickPastePanelFlows* flows = data.panelFlows()) flows->confirmQuickPasteQuit();
    return true;
  case Action::HidePanel:
  case Action::HidePanelLockedEscape:
    hidePanel(QStringLiteral("unspecified"));
    return true;
  case Action::HidePreviewAndReshowPanel:
    hidePreviews();
    // The panel takes the keyboard back from the preview.
    if (QuickPastePanelController* panel = data.panelController()) panel->show(std::nullopt);
    return true;
  case Action::HidePreview:
    hidePreviews();
    return true;
  case Action::SuppressSpaceAndHidePreview:
    // The flag outlives this key: keyMapState passes it to the key map with each later event until
    // the ClearSpaceSuppression action resets it.
    flow.suppressSpacePreviewToggleUntilKeyUp.set(true);
    hidePreviews();
    return true;
  case Action::TogglePreview:
    // Without a browser the answer is false and no preview is touched. The callback lets the
    // browser close whatever is up through the same hidePreviews the other keys use.
    return browser_ && browser_->togglePreview([this] { hidePreviews(); });
  case Action::ClearSpaceSuppression:
    flow.suppressSpacePreviewToggleUntilKeyUp.set(false);
    return true;
  case Action::DismissInlineResults:
    flow.quickPasteInlineSearchOverlayDismissed.set(true);
    return true;
  default:
    return performSearchKey(decision);
  }
}

std::optional<bool>
QuickPastePanelAssembly::performSearchKey(const QuickPasteKeyDecision& decision) {
  QuickPastePanelFlowState& flow = data_->panelFlowState();
  using Action = QuickPasteKeyAction;
  switch (decision.action) {
  case Action::DeleteSearchCharacter: {
    // Works on a copy and sets it back. Chopping an empty text leaves it empty, and the refocus
    // tick still goes up, so the keyboard returns to the field either way.
    QString text = flow.searchText();
    text.chop(1);
    flow.searchText.set(text);
    // The field takes the keyboard back for what is typed next.
    model_.quickPasteLock().searchRefocusTick.set(model_.quickPasteLock().searchRefocusTick() + 1);
    return true;
  }
  case Action::ClearSearchText:
    flow.searchText.set(QString());
    return true;
  case Action::SwitchSearchMode:
    switchSearchMode(decision.reverse);
    return true;
  case Action::HideRecentAppsDrawer:
    hideRecentAppsDrawer(true);
    return true;
  case Action::CycleApplicationsBrowserSort:
    model_.applications().cycleQuickPasteApplicationsBrowserSort(decision.reverse);
    return true;
  case Action::MoveInlineSelection:
  case Action::LaunchInlineSelection:
    return performInlineResultKey(decision);
  default:
    return std::nullopt;
  }
}

// The arrows walk the inline application or file results of the current mode (round the
// end), Return launches or opens the selected one.
bool QuickPastePanelAssembly::performInlineResultKey(const QuickPasteKeyDecision& decision) {
  // Any mode other than Application is served from the file results. The results' own answer is
  // returned, not a fixed true, so an ActionResult key can still be passed on when nothing was
  // moved or opened.
  QuickPasteInlineResults& results = model_.applications().inlineResults();
  const bool applications =
      data_->panelFlowState().quickPasteSearchMode() == QuickPasteSearchMode::Application;
  if (decision.action == QuickPasteKeyAction::MoveInlineSelection)
    return applications ? results.moveApplicationSelection(decision.step)
                        : results.moveFileSelection(decision.step);
  return applications ? results.launchApplicationSelection() : results.launchFileSelection();
}

// The last stop for an action: whatever no case here names is answered with false.
bool QuickPastePanelAssembly::performCardKey(const QuickPasteKeyDecision& decision) {
  using Action = QuickPasteKeyAction;
  switch (decision.action) {
  case Action::UndoDeletion:
    if (QuickPasteDeletionUndo* undo = data_->deletionUndo()) undo->undoLastQuickPasteDeletion();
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
    // False comes back for PinItem when no card is selected or the card cannot be pinned, which
    // leaves that key to the focused view.
    return runItemEdit(decision.action);
  case Action::PasteFileName:
  case Action::PasteFilePath:
  case Action::CopyFilePath:
    // Answers true at once, even though an image's name or path is pasted or copied later, when
    // its item has been read and its copy written.
    return runFileKey(decision.action);
  case Action::EditItem:
  case Action::ShowOcr:
    return openSelectedItemWindow(decision.action);
  default:
    return false;
  }
}

// The target is computed over the full display count, or over the loaded cards when that count is
// below 1. With 200 to display and 50 loaded, a step from index 49 to 50 is refused and the
// selection stays at 49.
void QuickPastePanelAssembly::moveSelection(QuickPasteCardDirection direction, bool isRepeat) {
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

// Answers true on every path, so the key is taken even when there was no card or the item is gone.
bool QuickPastePanelAssembly::runOnSelectedItem(QuickPasteKeyAction action) {
  const QuickPasteItemSnapshot* card = selectedCard();
  // Deletion is handled ahead of the missing-card check below because it ends quietly without a
  // card, where the other commands show the file-not-found banner.
  if (action == QuickPasteKeyAction::DeleteItem) {
    // A gone item is no card left to delete; its payload is not needed to know.
    if (!card || !lookUpStoredItem(model_, card->id)) return true;
    // The previews go first, so none is left showing a card that is being deleted.
    hidePreviews();
    model_.quickPaste().requestAnimatedDeletion(card->id);
    return true;
  }
  if (!card) {
    if (commands_) commands_->showFileNotFound();
    return true;
  }
  // The payload (a picture of megabytes) is read off the GUI thread; the command runs when it
  // lands if the card is still the one selected.
  const QUuid id = card->id;
  // Holds the id by value, not the card pointer: the pointer leads into the displayed list, which
  // may have changed by the time the read lands.
  const auto stillSelected = [this, id] { return selects(id); };
  switch (action) {
  case QuickPasteKeyAction::CopyItem:
    copyItem(id, stillSelected, true);
    break;
  case QuickPasteKeyAction::DownloadItem:
    whenItemIsRead(id, stillSelected, true, [this](const ClipboardItem& item) {
      // Looked up when the item lands, not when the key was pressed; without a downloads object
      // nothing is saved.
      if (QuickPasteItemDownloads* downloads = data_->downloads()) {
        if (item.contentType() == ClipboardContentType::File)
          downloads->saveFileItem(item);
        else
          downloads->saveImageItem(item);
      }
    });
    break;
  case QuickPasteKeyAction::ShareItem:
    whenItemIsRead(id, stillSelected, true,
                   [this](const ClipboardItem& item) { showSharePicker(item); });
    break;
  default:
    break;
  }
  return true;
}

// Covers a preview still being read, the image preview and the system Quick Look. The pending read
// is cancelled first, or it could put up a preview just after the others were hidden. Needs data_
// to be set.
void QuickPastePanelAssembly::hidePreviews() {
  // A preview whose item is still being read never shows.
  if (browser_) browser_->cancelPendingPreview();
  if (QuickPasteImagePreviewPanelController* preview = data_->builtImagePreviewController())
    preview->hide();
  model_.previews().systemQuickLook().hidePreview();
}

// The pointer leads into the displayed list and holds only until that list changes. Code that goes
// on after an asynchronous read keeps the id or a copy of the card instead.
const QuickPasteItemSnapshot* QuickPastePanelAssembly::selectedCard() const {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const qint64 index = model_.quickPaste().selectedIndex();
  return index >= 0 && index < shown.size() ? &shown[index] : nullptr;
}

// An earlier paste still waiting for the search is dropped first. Without that, pressing Return
// twice during one reload would leave two connections and paste twice.
bool QuickPastePanelAssembly::pasteSelectedCard() {
  dropPasteOnAnswer();
  if (pasteOnceTheSearchAnswers()) return true;
  return pasteCard(int(model_.quickPaste().selectedIndex()));
}

// True means the paste was put off until the reload answers, and false tells pasteSelectedCard to
// paste right away. Without paging or a top bar there is no search to wait for.
bool QuickPastePanelAssembly::pasteOnceTheSearchAnswers() {
  QuickPastePaging* paging = data_ ? data_->paging() : nullptr;
  if (!paging || !topBar_) return false;
  // The cards shown meanwhile belong to the query before: pasting the selected one pasted a
  // card the query may not even find.
  QuickPasteSearchController& search = topBar_->searchController();
  // A query still in its debounce has not asked for a reload yet. It has to run before the next
  // test, which would otherwise find nothing pending and let a card of the old query be pasted.
  if (search.isDebouncePending()) search.runPendingSearchNow();
  if (!paging->isReloadPending()) return false;
  QuickPasteState& state = model_.quickPaste();
  // Dropping the connections first makes this fire once, so later reloads paste nothing. The
  // selected index is read when the answer comes, so it picks from the new cards. The result of
  // pasteCard is ignored, as the key was already answered with true.
  pasteOnAnswer_ = connect(paging, &QuickPastePaging::reloadAnswered, this, [this] {
    dropPasteOnAnswer();
    pasteCard(int(model_.quickPaste().selectedIndex()));
  });
  // Hiding the panel calls the waiting paste off; otherwise a late answer would paste after the
  // user had left. The signal also fires when the panel is shown, hence the test.
  pasteOnAnswerHidden_ = connect(&state.panelShown, &PublishedSignal::changed, this, [this] {
    if (!model_.quickPaste().panelShown()) dropPasteOnAnswer();
  });
  return true;
}

// The two connections belong together and are always dropped as a pair. With nothing waiting, this
// does nothing.
void QuickPastePanelAssembly::dropPasteOnAnswer() {
  disconnect(pasteOnAnswer_);
  disconnect(pasteOnAnswerHidden_);
}

// The index is checked against the cards loaded now, whether it comes from a number key or from
// the selection. With 3 cards, index 2 is pasted, while 3 or -1 gives false.
bool QuickPastePanelAssembly::pasteCard(int index) {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  if (!commands_ || index < 0 || index >= shown.size()) return false;
  return commands_->pasteByDisplayedIndex(index, shown[index], PasteFormat::PlainText, true);
}

} // namespace olvu
