// The panel's keyboard: the facts the key map decides on, and the decided action run on the
// panel, its previews and the search, or handed to the card keys.
#include "app/quick_paste_panel_key_route.h"

#include "app/app_model.h"
#include "app/quick_paste_browser_installer.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/quick_paste_panel_card_keys.h"
#include "features/applications/applications_feature.h"
#include "features/pet/desktop_pet_controller.h"
#include "lock/quick_paste_lock.h"
#include "model/quick_paste_search_mode.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/assembly/quick_paste_top_bar_installation.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_card_shortcut_labels.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

namespace olvu {

namespace {

// What the key map is told about the widget holding the keyboard. Both flags stay false when
// nothing has focus or the focused widget is not a text editor.
struct PanelFocusFacts {
  bool inTextView = false;
  bool hasSelection = false;
};

// The three casts are needed because QLineEdit, QTextEdit and QPlainTextEdit do not derive from
// one another. With no focused widget the pointer is null, qobject_cast gives null for it as well,
// and the empty facts at the end are returned.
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

// The four arguments are kept by reference and read again on later keys, so they have to outlive
// the route.
QuickPastePanelKeyRoute::QuickPastePanelKeyRoute(AppModel& model, QuickPasteDataFeature& data,
                                                 QuickPastePanelAssembly& panel,
                                                 QuickPastePanelCardKeys& cards)
    : model_(model), data_(data), panel_(panel), cards_(cards) {}

// Lends the key's time to whatever `handle` runs: keyMapState() reads panelKeyTime_ to tell
// whether the key came before the launch-at-login prompt. The rollback puts the former time back
// on every way out, so a nested call leaves the outer key's time intact and no later key is judged
// by an old one.
bool QuickPastePanelKeyRoute::handleAt(quint32 serverTime, const std::function<bool()>& handle) {
  QScopedValueRollback<quint32> time(panelKeyTime_, serverTime);
  return handle();
}

// Notes when the prompt came up, on the same clock as the key times, so that the two can be
// compared. Hiding the prompt, or having no clock set, stores 0.
void QuickPastePanelKeyRoute::launchAtLoginPromptChanged(bool shown) {
  launchAtLoginPromptShownAt_ = shown && serverTime_ ? serverTime_() : 0;
}

// Gathers a fresh snapshot for each decision, so the key map works on plain values and needs no
// access to the panel. Parts that may not be there, such as the grid, the top bar, the browser or
// the undo, are tested first and count as not showing, not composing or empty.
QuickPasteKeyMapState QuickPastePanelKeyRoute::keyMapState() const {
  AppModel& m = model_;
  QuickPasteDataFeature& data = data_;
  const QuickPastePanelFlowState& flow = data.panelFlowState();
  QuickPasteKeyMapState s;
  s.lockArmed = m.quickPasteLockArmed();
  s.showsQuitConfirmation = flow.quickPasteShowsQuitConfirmation();
  s.showsProtectedDeletionConfirmation =
      panel_.cardGrid() &&
      panel_.cardGrid()->deletion().protectedDeletionConfirmation().has_value();
  s.fullscreenBrowserVisible = m.quickPaste().fullscreenBrowserVisible();
  s.showsLockOverlay = m.quickPasteShowsLockOverlay();
  // A key pressed before the prompt appeared is decided as though the prompt were not there, so
  // typing already on its way does not answer a question the user had not yet seen.
  s.showsLaunchAtLoginPrompt =
      m.quickPasteShowsLaunchAtLoginPrompt() &&
      !quickPasteKeyPressedBefore(panelKeyTime_, launchAtLoginPromptShownAt_);
  s.suppressSpacePreviewToggleUntilKeyUp = flow.suppressSpacePreviewToggleUntilKeyUp();
  s.recentAppsDrawerVisible = m.quickPaste().recentAppsDrawerVisible();
  s.searchMode = flow.quickPasteSearchMode();
  // Dismissing the results raises the second flag and leaves the first alone, so both are needed
  // to know what is on screen.
  s.inlineResultsShowing = flow.isQuickPasteInlineSearchOverlayVisible() &&
                           !flow.quickPasteInlineSearchOverlayDismissed();
  s.searchTextEmpty = flow.searchText().isEmpty();
  const PanelFocusFacts focus = panelFocusFacts();
  s.focusInTextView = focus.inTextView;
  s.textViewHasSelection = focus.hasSelection;
  s.deletionUndoStackEmpty = !data.deletionUndo() || data.deletionUndo()->isEmpty();
  s.rowMode = m.quickPastePanelRowMode();
  s.customCategoryEditorVisible = flow.isQuickPasteCustomCategoryEditorVisible();
  s.inputMethodComposing =
      panel_.topBar() && panel_.topBar()->searchController().isSearchTextComposing();
  // A Quick Look window on its way out already counts as gone.
  s.systemQuickLookVisible =
      m.previews().systemQuickLook().isVisible() && !m.previews().systemQuickLook().isHiding();
  // A preview never built is not up: asking must not build its windows.
  if (QuickPasteImagePreviewPanelController* preview = data.builtImagePreviewController())
    s.previewPanelVisible = preview->isVisible();
  s.previewEditing = panel_.browser() && panel_.browser()->isPreviewEditing();
  const QList<QuickPasteItemSnapshot>& shown = m.quickPaste().displayedItems();
  // This counts the loaded cards, which may be fewer than the display count the card keys use when
  // moving the selection.
  s.displayedCount = int(shown.size());
  s.selectedIndex = int(m.quickPaste().selectedIndex());
  // The index may point past the list: with three cards, 3 selects nothing, and with none, 0 does
  // not either. selectedCard then stays unset.
  if (s.selectedIndex >= 0 && s.selectedIndex < shown.size()) {
    const QuickPasteItemSnapshot& card = shown[s.selectedIndex];
    // A file card's name comes from its path, an image's from its PNG copy, which the
    // command itself has written when there is none yet.
    const QuickPasteCardFileFacts files = cards_.selectedCardFileFacts();
    const bool image = card.contentType == ClipboardContentType::Image;
    // An image is offered both file keys even before its PNG copy exists; asking for the text
    // alone would withhold the very key that gets the copy written. Other cards need a name or
    // path that can be derived now. Recognised text that is present but empty counts as none.
    s.selectedCard = QuickPasteKeyMapState::SelectedCard{
        .contentType = card.contentType,
        .hasFileName = image || QuickPasteCardFileTexts::name(files).text.has_value(),
        .hasFilePath = image || QuickPasteCardFileTexts::path(files).text.has_value(),
        .hasOcrText = card.ocrText && !card.ocrText->isEmpty()};
  }
  s.shortcuts = quickPasteKeyMapShortcuts(quickPasteCardShortcutLabels(m));
  return s;
}

// The state is taken before the action runs, since the action may change it. Whether the key is
// swallowed is a separate matter from whether the action succeeded: the decision's consumption
// settles it.
bool QuickPastePanelKeyRoute::handle(const HotKeyEvent& event) {
  const QuickPasteKeyDecision decision = decideQuickPasteKey(event, keyMapState());
  const bool result = perform(decision);
  switch (decision.consumption) {
  case QuickPasteKeyConsumption::Consumed:
    return true;
  // The action has run all the same; the key is merely reported as not handled.
  case QuickPasteKeyConsumption::PassedOn:
    return false;
  // Here a failed action lets the key go on, as when TogglePreview finds no browser.
  case QuickPasteKeyConsumption::ActionResult:
    return result;
  }
  return false;
}

// Offers the action to the panel, then the search, then the card keys. A decision without an
// action leaves before the pet is touched.
bool QuickPastePanelKeyRoute::perform(const QuickPasteKeyDecision& decision) {
  if (decision.action == QuickPasteKeyAction::None) return false;
  // Keyboard work in the panel: a perched pet stays up under a resting pointer.
  if (DesktopPetController* pet = model_.pet().controller)
    pet->suppressAttachedDuckingUntilMouseExit();
  // The test is whether there is an answer, not whether it is true: a false from the panel or the
  // search ends here and is not tried on the card keys.
  if (const auto result = performPanelKey(decision)) return *result;
  return cards_.perform(decision);
}

// An empty result means the action belongs to someone else; true or false is the outcome of an
// action handled here. Most cases return true even if the part they act on is absent, because the
// action was still theirs.
std::optional<bool>
QuickPastePanelKeyRoute::performPanelKey(const QuickPasteKeyDecision& decision) {
  QuickPasteDataFeature& data = data_;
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
  case Action::CancelProtectedDeletion:
    if (QuickPasteCardGrid* grid = panel_.cardGrid())
      grid->deletion().cancelProtectedDeletionConfirmation();
    return true;
  case Action::ConfirmProtectedDeletion:
    if (QuickPasteCardGrid* grid = panel_.cardGrid()) grid->deletion().confirmProtectedDeletion();
    return true;
  case Action::HidePanel:
  case Action::HidePanelLockedEscape:
    panel_.hidePanel(QStringLiteral("unspecified"));
    return true;
  case Action::HideFullscreenBrowser:
    // The panel holds the keyboard over an open browser: Escape closes the browser, and the
    // panel under it answers the next keys.
    if (QuickPastePanelFlows* flows = data.panelFlows())
      flows->fullscreenBrowser().hideQuickPasteFullscreenBrowser(true);
    return true;
  case Action::HidePreviewAndReshowPanel:
    panel_.hidePreviews();
    // The panel takes the keyboard back from the preview.
    if (QuickPastePanelController* panel = data.panelController()) panel->show(std::nullopt);
    return true;
  case Action::HidePreview:
    panel_.hidePreviews();
    return true;
  case Action::SuppressSpaceAndHidePreview:
    // Raised along with hiding the preview, so the key map sees it from the next key on. It stays
    // up until ClearSpaceSuppression lowers it.
    flow.suppressSpacePreviewToggleUntilKeyUp.set(true);
    panel_.hidePreviews();
    return true;
  case Action::TogglePreview:
    // The browser gets hidePreviews() as a callback, so closing by toggle takes the same path as
    // the other hide keys.
    return panel_.browser() && panel_.browser()->togglePreview([this] { panel_.hidePreviews(); });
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

// The second stop for an action. The empty result at the end passes it through performPanelKey()
// to the card keys.
std::optional<bool>
QuickPastePanelKeyRoute::performSearchKey(const QuickPasteKeyDecision& decision) {
  QuickPastePanelFlowState& flow = data_.panelFlowState();
  using Action = QuickPasteKeyAction;
  switch (decision.action) {
  case Action::DeleteSearchCharacter: {
    QString text = flow.searchText();
    text.chop(1);
    // The text changes first, then the tick is raised. The tick is a counter, so each deletion
    // gives it a new value; installQuickPastePanelFocusReset() listens to it and focuses the field
    // a turn later, unless the lock is armed.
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
    panel_.hideRecentAppsDrawer(true);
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
bool QuickPastePanelKeyRoute::performInlineResultKey(const QuickPasteKeyDecision& decision) {
  QuickPasteInlineResults& results = model_.applications().inlineResults();
  // Any mode other than Application is served by the file results.
  const bool applications =
      data_.panelFlowState().quickPasteSearchMode() == QuickPasteSearchMode::Application;
  if (decision.action == QuickPasteKeyAction::MoveInlineSelection)
    return applications ? results.moveApplicationSelection(decision.step)
                        : results.moveFileSelection(decision.step);
  // LaunchInlineSelection is the one other action sent here, so it needs no test of its own.
  return applications ? results.launchApplicationSelection() : results.launchFileSelection();
}

// Without the panel's flows nothing is switched, yet the caller still reports the key as handled.
void QuickPastePanelKeyRoute::switchSearchMode(bool reverse) {
  QuickPastePanelFlows* flows = data_.panelFlows();
  if (!flows) return;
  const QuickPasteSearchMode next = QuickPasteSearchModes::cycled(
      data_.panelFlowState().quickPasteSearchMode(), model_.quickPasteSearchModeOrder(), reverse);
  // The switch also clears the search. It is animated because the panel is already in view, unlike
  // the switch made when the panel is shown.
  flows->searchModes().switchQuickPasteSearchModeClearingSearch(
      next, QuickPasteSearchModeLayoutAnimation::Animated);
}

} // namespace olvu
