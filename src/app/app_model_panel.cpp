/*
 * Drives the QuickPaste panel for the app model: it builds the window on demand, copies model and
 * flow state into the view, and turns key events into actions. State goes into the view through
 * pushViewState() and refreshAppearance(), which observers run again; the view's signals come back
 * as writes to the model, the flow state or the lock. A key is judged on a snapshot from
 * keyMapState(), and the decision then passes down a chain of panel, search and card handlers. The
 * window pointer is borrowed, so it has to be cleared before the data layer releases the panel.
 */
#include "app/app_model_panel.h"

#include "app/app_hot_keys.h"
#include "app/app_model.h"
#include "app/applications_feature.h"
#include "app/clipboard_history_feature.h"
#include "app/item_preview_services.h"
#include "app/launch_at_login_controller.h"
#include "app/model_hot_key_targets.h"
#include "app/paste_automation.h"
#include "app/pinned_windows_installer.h"
#include "app/quick_paste_appearance_colors.h"
#include "app/quick_paste_browser_installer.h"
#include "app/quick_paste_card_grid_installer.h"
#include "app/quick_paste_card_grid_leading_edge.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_panel_focus_reset.h"
#include "app/quick_paste_top_bar_installer.h"
#include "features/pet/desktop_pet_controller.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "platform/file_manager.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/browser/quick_paste_preview_window.h"
#include "quickpaste/cards/quick_paste_card_deletion.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_lock.h"
#include "quickpaste/commands/quick_paste_panel_setup.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "quickpaste/panel/main_quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/panel/quick_paste_recent_apps_drawer_panel_controller.h"
#include "quickpaste/panel/quick_paste_status_toast.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "store/clipboard_item_lookup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace olvu {
namespace {

// What the key decision needs to know about the focused widget. The defaults stand for a focus
// that is nowhere or on something other than a Qt text widget.
struct FocusFacts {
  bool inTextView = false;
  bool hasSelection = false;
};

// Tries the three Qt text widgets in turn. qobject_cast gives null for a null pointer, so having
// no focus widget falls through to the empty facts. QPlainTextEdit needs its own test because it
// does not derive from QTextEdit.
FocusFacts focusFacts() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* line = qobject_cast<QLineEdit*>(focus)) return {true, line->hasSelectedText()};
  if (auto* text = qobject_cast<QTextEdit*>(focus))
    return {true, text->textCursor().hasSelection()};
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
    return {true, plain->textCursor().hasSelection()};
  return {};
}

} // namespace

// Wires the services that need only the model first, then the item commands, then the model's
// signals, and the window factories last. The data layer, the window system and the pointer
// monitor may be null; without one of them, or without screens, no factories are set and this
// object never builds a panel.
AppModelPanel::AppModelPanel(AppModel& model, QuickPasteDataFeature* data,
                             PanelWindowSystem* windowSystem, GlobalPointerMonitor* pointerMonitor)
    : model_(model), data_(data), windowSystem_(windowSystem), pointerMonitor_(pointerMonitor),
      messages_(model.clock()), qrCode_([&model] { return model.modelContext(); }) {
  // Reads the language at each call, so a message made after a language switch comes out in the
  // new language. Capturing the language itself would freeze it at construction.
  auto localized = [&model](const QString& source) {
    return AppLocalization::string(source, model.interfaceLanguagePreference());
  };
  // The host takes functions instead of values because the window comes and goes with the panel:
  // windowController() gives null while the data layer holds none.
  sharePicker_ = std::make_unique<ItemSharePicker>(
      ItemSharePicker::Host{
          .localized = localized,
          .showBanner = [this](const QString& message) { messages_.showBanner(message); },
          .imageFiles = [&model]() -> MaterializedImageFiles& {
            return model.materializedImageFiles();
          },
          .window = [this] { return windowController(); }},
      model.clock());
  // Reads one item with its payload on the calling thread. A missing context, an unknown id and a
  // payload that does not load all end as nullopt, so the caller cannot tell them apart.
  fetchItem_ = [&model](const QUuid& id) -> std::optional<ClipboardItem> {
    persistence::ModelContext* context = model.modelContext();
    if (!context) return std::nullopt;
    std::optional<StoredClipboardItem> stored = ClipboardItemLookup::clipboardItem(*context, id);
    if (!stored || !context->loadPayload(*stored)) return std::nullopt;
    return stored->object;
  };
  // Commands exist only when paste automation has a gate, so users of commands_ have to allow for
  // null: pasteCard() then returns false, and an action without a card shows no notice.
  if (PasteAutomationGate* gate = model.pasteAutomation().gate()) {
    commands_ = std::make_unique<QuickPasteItemCommands>(
        *gate, model.clock(), messages_,
        QuickPasteItemCommands::Host{
            .readItem = [this](const QUuid& id,
                               QuickPasteItemCommands::Host::ItemDone done) { readItem(id, done); },
            .markUsage =
                [&model](const QUuid& id) {
                  // The order list is looked up at each call and may be absent; the mark is then
                  // dropped.
                  if (QuickPasteUsageOrderList* order = model.history().usageOrder())
                    order->mark(id);
                },
            .hidePanel = [this](const QString& reason) { hidePanel(reason); },
            .localized = localized,
            .suppressCapture =
                [&model](const QString& contentHash) {
                  model.history().suppressCaptureOfContentHash(contentHash);
                },
            .panelShown = [&model] { return model.quickPaste().panelShown(); }});
  }
  editing_ = std::make_unique<QuickPasteCardItemEditing>(model, &messages_);
  qrCode_.setHost([this](const QUuid&, const QUrl& link) { return presentQRCode(link); });
  // The model's parts, such as the lock host, reach the panel through these signals and need no
  // pointer to it. With this object as the receiver, Qt drops the connections when it is
  // destroyed, which keeps the captured this valid.
  connect(&model, &AppModel::quickPastePanelHideRequested, this,
          [this](const QString& reason) { hidePanel(reason); });
  connect(&model, &AppModel::quickPastePanelSuppressDismissRequested, this,
          [this](const QDateTime& until) {
            if (QuickPastePanelController* panel = data_ ? data_->panelController() : nullptr)
              panel->setSuppressDismissUntil(until);
          });
  connect(&model, &AppModel::quickPasteStatusToastRequested, this,
          [this](const QString& message, bool isError) { messages_.showToast(message, isError); });
  connect(&model, &AppModel::quickPasteBannerRequested, this,
          [this](const QString& message) { messages_.showBanner(message); });
  // Closing all windows goes straight to the controller's immediate hide. hidePanel() would run
  // the flows and need a reason.
  connect(&model, &AppModel::allWindowsCloseRequested, this, [this] {
    if (QuickPastePanelController* panel = data_ ? data_->panelController() : nullptr)
      panel->hideAndOrderOutImmediately();
  });
  // The panel's texts are fixed when it is built: a new language builds a new one, on the
  // next showing.
  connect(&model, &AppModel::localizedPanelsReloadRequested, this, [this] { rebuildPanel(); });
  // All four parts are needed: makePanel() dereferences the screens, the window system and the
  // pointer monitor without a further test.
  if (data_ && windowSystem_ && pointerMonitor_ && model.screens()) {
    QuickPasteWindowFactories factories;
    factories.panel = [this](AppModel&) { return makePanel(); };
    browser_ = std::make_unique<QuickPasteBrowserInstallation>(model, *this, *windowSystem_);
    // The browser's entries have to be in the set before it is moved into the data layer below.
    browser_->addFactories(factories);
    pinned_ = std::make_unique<PinnedWindowsInstallation>(model, *this, *windowSystem_);
    data_->setWindowFactories(std::move(factories));
    installRecentAppsDrawer();
  }
}

AppModelPanel::~AppModelPanel() {
  // The data layer may outlive the model: it must not build a panel for a gone model.
  if (data_) data_->setWindowFactories({});
}

// Builds the panel from two pieces: the host, whose callbacks read live state, and the factory,
// which makes the controller from the setup values it is handed and notes the window in window_.
// panelBuilt() runs only when a panel came back, because it wires the view of that window.
std::unique_ptr<QuickPastePanelController> AppModelPanel::makePanel() {
  AppModel& m = model_;
  QuickPastePanelSetupHost host{
      .cornerRadius = [&m] { return m.quickPastePanelCornerRadius(); },
      .presentationScreen = [&m] { return m.resolveQuickPastePresentationScreen(); },
      .frameDidChange = nullptr,
      .handlePanelKeyEvent =
          [self = QPointer<AppModelPanel>(this)](const HotKeyEvent& event) {
            // The guarded pointer turns a key that arrives after this object is gone into one that
            // is not handled, instead of a call on a destroyed object.
            return self && self->handlePanelKeyEvent(event);
          },
      .fullscreenBrowserVisible = [&m] { return m.quickPaste().fullscreenBrowserVisible(); },
      .pinnedDisplay = [this] { return data_->panelFlowState().isQuickPastePinnedDisplay(); },
      .lockArmed = [&m] { return m.quickPasteLockArmed(); },
      .hidePanel = [this](const QString& reason) { hidePanel(reason); },
      .interactionLocked = [this] { return data_->panelFlowState().quickPasteInteractionLocked(); },
      .panelSize =
          [this, &m] {
            // Width and height come from two places, the flow state and the model. Both are read
            // at each call, so a change since the set-up counts.
            return QSizeF(data_->panelFlowState().quickPastePanelWidth(),
                          m.quickPasteCurrentPanelWindowHeight());
          }};
  QuickPastePanelEnvironment environment{*m.screens(), m.clock(), *windowSystem_, *pointerMonitor_};
  auto factory =
      [this, environment](
          const QuickPastePanelSetupValues& values) -> std::unique_ptr<QuickPastePanelController> {
    // These are copied out because the lambdas below are called long after the reference to the
    // values has ended.
    auto keyHandler = values.keyHandler;
    auto targetScreen = values.targetScreen;
    auto controller = MainQuickPastePanel::make(
        environment, int(values.windowCornerRadius),
        [keyHandler](QKeyEvent& event) {
          // Inside Olvu ⌘ is Ctrl, as the key map's labels mean it.
          return keyHandler && keyHandler(HotKeyEvent::fromQt(event, KeyMappingContext::InApp));
        },
        [targetScreen]() -> std::optional<quint32> {
          // Two cases give no screen id: no target function was supplied, or the function found no
          // screen.
          if (!targetScreen) return std::nullopt;
          const std::optional<DisplayInfo> screen = targetScreen();
          return screen ? std::optional(screen->id) : std::nullopt;
        });
    controller->setDismissHandler(values.dismissHandler);
    controller->setFrameChangeHandler(values.frameDidChange);
    // A function and not a fixed time, so that the latest hot-key press is the one asked about.
    controller->setActivationTimeSource(
        [this] { return model_.hotKeys().manager().lastTriggerServerTime(); });
    // Borrowed: ownership leaves with the returned unique_ptr. rebuildPanel() clears the pointer
    // before the owner lets the panel go.
    window_ = controller.get();
    return controller;
  };
  std::unique_ptr<QuickPastePanelController> panel = setupQuickPastePanel(factory, host);
  if (panel) panelBuilt();
  return panel;
}

// Runs once for each panel built. It installs the top bar, observes the state the view shows,
// connects the view's buttons and then puts in the card grid. The grid comes last because its
// wiring needs the view and the top bar.
void AppModelPanel::panelBuilt() {
  // Lambdas below keep this reference, so the flow state has to live as long as the connections
  // that carry them.
  QuickPastePanelFlowState& flow = data_->panelFlowState();
  // The data layer takes the panel only after this returns: the view comes from the window.
  QuickPastePanelView* panelView = window_ ? MainQuickPastePanel::view(*window_) : nullptr;
  if (panelView) topBar_ = installQuickPasteTopBar(*panelView, model_);
  // The observations live as long as this panel's view: a rebuilt panel observes anew.
  QObject* context = panelView ? static_cast<QObject*>(panelView) : this;
  // The fold calls observe() once for each value passed, with the same context and handler. Three
  // values make three subscriptions, and a change of any one of them runs the whole handler.
  const auto observe = [context](const auto& handler, auto&... values) {
    (values.observe(context, handler), ...);
  };
  // Every setting the panel's glass reads, either scheme, and what picks the scheme.
  observe([this] { refreshAppearance(); }, model_.quickPasteColorMode, model_.panelOpacity,
          model_.quickPasteDarkPanelOpacity, model_.quickPastePanelBgColor,
          model_.quickPasteDarkPanelBgColor, model_.quickPastePanelTintOpacity,
          model_.quickPasteDarkPanelTintOpacity, model_.quickPasteWindowCornerRadius);
  // Reads window_ directly and not through view(), so it works here although the data layer has
  // not taken the panel yet.
  refreshAppearance();
  // One handler serves all these values because pushViewState() copies the state as a whole. A new
  // value that the view state takes and that can change on its own has to join this list, or the
  // panel shows the old one until something else changes.
  observe([this] { pushViewState(); }, model_.quickPasteLockArmed, model_.quickPastePanelRowMode,
          flow.quickPasteInteractionLocked, flow.quickPasteShowsQuitConfirmation,
          flow.quickPastePanelWidth, flow.isQuickPasteCustomCategoryEditorVisible,
          messages_.toastVisible, messages_.toastMessage, messages_.toastIsError,
          model_.quickPaste().recentAppsDrawerVisible, model_.quickPasteShowsLaunchAtLoginPrompt,
          model_.quickPasteLock().unlockInProgress, model_.quickPasteLock().unlockErrorMessage);
  // Each arming or disarming starts the card afresh; a link shown as a QR code goes with the
  // lock, so nothing of the history is readable behind it.
  model_.quickPasteLockArmed.observe(context, [this] {
    model_.quickPasteLock().refreshQuickPasteBiometricAvailability();
    // An error from the last unlock attempt would otherwise still stand on the fresh card.
    model_.quickPasteLock().unlockErrorMessage.set(std::nullopt);
    if (model_.quickPasteLockArmed()) setQRCodeURL(std::nullopt);
  });
  pushViewState();
  if (panelView) {
    // The view only reports the click. The value changes here, and the observers above carry it
    // back to the view as new state, so the view's own copy does not become a second source.
    connect(panelView, &QuickPastePanelView::quitCancelled, this,
            [&flow] { flow.quickPasteShowsQuitConfirmation.set(false); });
    connect(panelView, &QuickPastePanelView::launchAtLoginPromptDismissed, this,
            [this] { model_.quickPasteShowsLaunchAtLoginPrompt.set(false); });
    // The invitation is taken away before the switch is tried, so it goes whatever comes of
    // enabling.
    connect(panelView, &QuickPastePanelView::launchAtLoginEnableRequested, this, [this] {
      model_.quickPasteShowsLaunchAtLoginPrompt.set(false);
      model_.launchAtLoginController().setLaunchAtLoginEnabled(true);
    });
    connect(panelView, &QuickPastePanelView::qrCodeCloseRequested, this,
            [this] { setQRCodeURL(std::nullopt); });
    connect(panelView, &QuickPastePanelView::unlockRequested, this,
            [this] { model_.quickPasteLock().unlockQuickPasteWithDeviceOwnerAuthentication(); });
    connect(panelView, &QuickPastePanelView::lockBackgroundClicked, this,
            [this] { hidePanel(QStringLiteral("lock-background-click")); });
    connect(panelView, &QuickPastePanelView::quitConfirmed, this, [this] {
      if (QuickPastePanelFlows* flows = data_->panelFlows()) flows->confirmQuickPasteQuit();
    });
  }
  if (window_) {
    // The grid gets the commands as a plain pointer, which is null without a paste gate, and two
    // callbacks for item windows: hasItemWindow() tells which menu commands have one,
    // openItemWindow() does the opening.
    QuickPasteCardGrid* grid = installQuickPasteCardGrid(
        model_, *MainQuickPastePanel::view(*window_),
        {commands_.get(), window_, &messages_, nullptr,
         [this](const QUuid& id, QuickPasteCardMenuCommand command) {
           return openItemWindow(id, command);
         },
         [this](QuickPasteCardMenuCommand command) { return hasItemWindow(command); }});
    if (grid) {
      // The watcher's held state goes straight to the grid, so the byte counts in the card footers
      // come and go with the key and need no push of the view state.
      connect(&window_->controlAloneWatcher(), &ControlAloneWatcher::heldChanged, grid,
              &QuickPasteCardGrid::setShowsFooterByteCount);
      if (panelView) connectProtectedDeletion(*panelView, *grid);
      if (panelView) installQuickPasteCardGridLeadingEdge(model_, *panelView, *grid);
      if (topBar_) installQuickPastePanelFocusReset(model_, *topBar_, *grid);
    }
  }
}

// Closes a loop between the cards and the view. A change in the deletion object runs
// pushViewState(), which shows or removes the question, and the view's answer goes back to the
// same object as a confirmation or a cancellation.
void AppModelPanel::connectProtectedDeletion(QuickPastePanelView& panelView,
                                             QuickPasteCardGrid& grid) {
  // pushViewState() finds the open question through grid_, so the pointer is set before the first
  // change can arrive.
  grid_ = &grid;
  // The cards decide when a protected item asks; the panel shows the question over itself.
  QuickPasteCardDeletion& deletion = grid.deletion();
  connect(&deletion, &QuickPasteCardDeletion::changed, this, [this] { pushViewState(); });
  connect(&panelView, &QuickPastePanelView::protectedDeletionConfirmed, &deletion,
          &QuickPasteCardDeletion::confirmProtectedDeletion);
  connect(&panelView, &QuickPastePanelView::protectedDeletionCancelled, &deletion,
          &QuickPasteCardDeletion::cancelProtectedDeletionConfirmation);
  // A question left open when the panel goes down is no answer: the item stays.
  model_.quickPaste().panelShown.observe(&grid, [this, &deletion] {
    // The observer runs for showing and hiding alike, and only hiding cancels. It is bound to the
    // grid, so it ends with the object whose deletion part it refers to.
    if (!model_.quickPaste().panelShown()) deletion.cancelProtectedDeletionConfirmation();
  });
}

// Works out the panel's look from the palette now in force. It starts from the view's present
// appearance and overwrites the fields it knows, so the others keep their values. It runs at the
// build, on a change of an observed setting, and before a toggle or a show.
void AppModelPanel::refreshAppearance() {
  QuickPastePanelView* panelView = window_ ? MainQuickPastePanel::view(*window_) : nullptr;
  if (!panelView) return;
  const QuickPasteAppearancePalette palette = model_.appearance().effectivePalette();
  const auto chrome = QuickPastePanelChromeAppearance::manual(palette);
  QuickPastePanelViewAppearance appearance = panelView->appearance();
  appearance.panelTintColor = chrome.panelTintColor;
  appearance.panelStrokeColor = chrome.panelStrokeColor;
  appearance.panelSurfaceOverlayColor = chrome.panelSurfaceOverlayColor;
  appearance.panelSurfaceOverlayOpacity = chrome.panelSurfaceOverlayOpacity;
  appearance.usesDarkPanelTheme = chrome.usesDarkPanelTheme;
  // The casts cut a fraction and do not round: 72.8 would arrive as 72.
  appearance.panelOpacity = int(palette.panelOpacity);
  appearance.panelTintStrength = int(palette.panelTintOpacity);
  // The corner radius setting reaches a panel already built: its glass and its window's shape.
  const int cornerRadius = int(model_.quickPastePanelCornerRadius());
  appearance.cornerRadiusSetting = cornerRadius;
  panelView->setAppearance(appearance);
  // This method also runs for colour and opacity changes, so the window's shape is touched only
  // when the radius really differs.
  if (window_->windowCornerRadius() != cornerRadius) window_->setWindowCornerRadius(cornerRadius);
}

// Gathers the view state from the model, the flow state, the lock, the messages and the card
// deletion, and sets it in one go. It edits a copy of the view's current state, so the QR code
// link, which is not written here, survives each push.
void AppModelPanel::pushViewState() {
  QuickPastePanelView* panelView = view();
  if (!panelView) return;
  const QuickPastePanelFlowState& flow = data_->panelFlowState();
  QuickPastePanelViewState state = panelView->state();
  // Compared before the next line overwrites the old mode. The result goes to syncContentSize() at
  // the end, which is how the window can tell a row-mode switch from other size changes.
  const bool rowModeChanged = state.rowMode != model_.quickPastePanelRowMode();
  state.rowMode = model_.quickPastePanelRowMode();
  state.panelWidth = flow.quickPastePanelWidth();
  state.lockArmed = model_.quickPasteLockArmed();
  state.interactionLocked = flow.quickPasteInteractionLocked();
  state.showsQuitConfirmation = flow.quickPasteShowsQuitConfirmation();
  state.showsCategoryEditor = flow.isQuickPasteCustomCategoryEditorVisible();
  state.showsLaunchAtLoginPrompt = model_.quickPasteShowsLaunchAtLoginPrompt();
  state.launchAtLoginPromptCount = model_.launchAtLoginController().promptCount();
  // A push can come before the cards are installed; with no grid there is no question to show.
  state.showsProtectedDeletionConfirmation =
      grid_ && grid_->deletion().protectedDeletionConfirmation().has_value();
  state.unlockInProgress = model_.quickPasteLock().unlockInProgress();
  // The view takes a plain string, so no error and an empty error look the same to it.
  state.unlockErrorMessage = model_.quickPasteLock().unlockErrorMessage().value_or(QString());
  QuickPasteImagePreviewPanelController* preview = data_->builtImagePreviewController();
  // The visibility of the image preview and of the drawer goes into the choice of what the panel
  // shows as its toast. A preview controller that has not been built counts as not visible.
  state.statusToast = QuickPasteStatusToast::presented(
      messages_.toastVisible(), {messages_.toastMessage(), messages_.toastIsError()},
      preview && preview->isVisible(), model_.quickPaste().recentAppsDrawerVisible());
  panelView->setState(state);
  // The window follows the content: a row-mode switch grows or shrinks it by a card row.
  if (QuickPastePanelWindowController* window = windowController(); window && window->isShown())
    window->syncContentSize(QSizeF(state.panelWidth, state.windowHeight()), rowModeChanged);
}

// Only takes the old panel down; the data layer's panel factory makes the next one when it is
// wanted. With no panel held there is nothing in the old language, so the call returns at once.
void AppModelPanel::rebuildPanel() {
  if (!data_ || !data_->panelController()) return;
  // The language is switched in the settings window, which keeps the focus.
  hidePanel(QStringLiteral("open-settings"));
  // The top bar belongs to the old view and goes first. window_ is cleared before releasePanel(),
  // so that it is never left pointing at a window the data layer has let go.
  topBar_.reset();
  window_ = nullptr;
  data_->releasePanel();
}

// Says whether the launch-at-login invitation may appear: the panel has to be up, unlocked and
// free of overlays. Missing flows or a missing view count as no.
bool AppModelPanel::panelAllowsLaunchAtLoginPrompt() const {
  QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr;
  QuickPastePanelView* panelView = view();
  if (!flows || !panelView || !flows->isPanelUp()) return false;
  // Nothing else may be over or beside the panel: the drawer and the browser count too.
  return !panelView->state().mainPanelOverlayIsVisible() && !model_.quickPasteLockArmed() &&
         !model_.quickPaste().recentAppsDrawerVisible() &&
         !model_.quickPaste().fullscreenBrowserVisible();
}

// window_ is set while the factory runs and does not by itself show that a panel is held. It is
// handed out only while the data layer has a panel controller, so callers get null before the
// first build and after a release, and have to test for it.
QuickPastePanelWindowController* AppModelPanel::windowController() const {
  return data_ && data_->panelController() ? window_ : nullptr;
}

QuickPastePanelView* AppModelPanel::view() const {
  QuickPastePanelWindowController* controller = windowController();
  return controller ? MainQuickPastePanel::view(*controller) : nullptr;
}

void AppModelPanel::togglePanel() {
  refreshAppearance(); // the desktop may have switched light and dark since
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->toggleQuickPastePanel();
}

// The look is refreshed before the flows run, so an existing panel comes up in the current
// colours. One that is not built yet returns early from the refresh and gets its look in
// panelBuilt().
void AppModelPanel::showPanel() {
  refreshAppearance();
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->showQuickPastePanel();
}

void AppModelPanel::showForSettingsPreview() {
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->showQuickPastePanelForSettingsPreview();
}

// Hides through the flows and not on the controller, so that they receive the reason. Without
// flows the call does nothing.
void AppModelPanel::hidePanel(const QString& reason) {
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->hideQuickPastePanel(reason);
}

// Takes one picture of everything the key decision depends on, so decideQuickPasteKey() works from
// plain values and needs no access to the model. data_ is used without a test here:
// handlePanelKeyEvent() rules out null before it calls.
QuickPasteKeyMapState AppModelPanel::keyMapState() const {
  AppModel& m = model_;
  QuickPasteDataFeature& data = *data_;
  const QuickPastePanelFlowState& flow = data.panelFlowState();
  QuickPasteKeyMapState s;
  s.lockArmed = m.quickPasteLockArmed();
  s.showsQuitConfirmation = flow.quickPasteShowsQuitConfirmation();
  s.fullscreenBrowserVisible = m.quickPaste().fullscreenBrowserVisible();
  s.showsLockOverlay = m.quickPasteShowsLockOverlay();
  s.suppressSpacePreviewToggleUntilKeyUp = flow.suppressSpacePreviewToggleUntilKeyUp();
  s.recentAppsDrawerVisible = m.quickPaste().recentAppsDrawerVisible();
  s.searchMode = flow.quickPasteSearchMode();
  // Both flags are needed: DismissInlineResults sets only the dismissed flag and leaves the
  // visible one standing, so the visible flag alone would still claim results on screen.
  s.inlineResultsShowing = flow.isQuickPasteInlineSearchOverlayVisible() &&
                           !flow.quickPasteInlineSearchOverlayDismissed();
  s.searchTextEmpty = flow.searchText().isEmpty();
  const FocusFacts focus = focusFacts();
  s.focusInTextView = focus.inTextView;
  s.textViewHasSelection = focus.hasSelection;
  // A missing undo object reads as an empty stack, so the decision sees nothing to undo.
  s.deletionUndoStackEmpty = !data.deletionUndo() || data.deletionUndo()->isEmpty();
  s.rowMode = m.quickPastePanelRowMode();
  s.customCategoryEditorVisible = flow.isQuickPasteCustomCategoryEditorVisible();
  // While an input method is composing, keys such as Return and the arrows belong to it, so the
  // decision has to know. Without a top bar nothing is being composed.
  s.inputMethodComposing = topBar_ && topBar_->searchController().isSearchTextComposing();
  // A Quick Look window that is already on its way out counts as gone, so a key pressed during the
  // hide is not judged as if the preview were still open.
  s.systemQuickLookVisible =
      m.previews().systemQuickLook().isVisible() && !m.previews().systemQuickLook().isHiding();
  if (QuickPasteImagePreviewPanelController* preview = data.imagePreviewController())
    s.previewPanelVisible = preview->isVisible();
  s.previewEditing = browser_ && browser_->isPreviewEditing();
  const QList<QuickPasteItemSnapshot>& shown = m.quickPaste().displayedItems();
  s.displayedCount = int(shown.size());
  s.selectedIndex = int(m.quickPaste().selectedIndex());
  // The index may be negative or lie past the end; selectedCard then stays unset, which tells the
  // decision that there is no card. With five cards, index 4 passes and index 5 does not.
  if (s.selectedIndex >= 0 && s.selectedIndex < shown.size()) {
    const QuickPasteItemSnapshot& card = shown[s.selectedIndex];
    // A file card's name comes from its path, an image's from its PNG copy, which the
    // command itself has written when there is none yet.
    const QuickPasteCardFileFacts files = selectedCardFileFacts();
    const bool image = card.contentType == ClipboardContentType::Image;
    // OCR text that is present but empty counts as none, so the flag means there is something to
    // show.
    s.selectedCard = QuickPasteKeyMapState::SelectedCard{
        .contentType = card.contentType,
        .hasFileName = image || QuickPasteCardFileTexts::name(files).text.has_value(),
        .hasFilePath = image || QuickPasteCardFileTexts::path(files).text.has_value(),
        .hasOcrText = card.ocrText && !card.ocrText->isEmpty()};
  }
  // Gives the shortcut that is set, or else the fallback, for both kinds of setting. An optional
  // falls back only when it holds nothing, while a plain string falls back when it is empty. The
  // choice is made at compile time for each type, so the branch that does not fit the type is
  // never instantiated.
  auto label = [](const auto& value, const QString& fallback) -> QString {
    if constexpr (requires { value.value_or(fallback); })
      return value.value_or(fallback);
    else
      return value.isEmpty() ? fallback : value;
  };
  // The struct starts out with the key map's own defaults, and each line passes the present value
  // as the fallback. An unset copy shortcut therefore leaves k.copy as it was.
  QuickPasteKeyMapState::Shortcuts& k = s.shortcuts;
  k.copy = label(m.quickPasteCopyShortcut(), k.copy);
  k.download = label(m.quickPasteDownloadShortcut(), k.download);
  k.toggleFavorite = label(m.quickPasteToggleFavoriteShortcut(), k.toggleFavorite);
  k.pasteFileName = label(m.quickPastePasteFileNameShortcut(), k.pasteFileName);
  k.pasteFilePath = label(m.quickPastePasteFilePathShortcut(), k.pasteFilePath);
  k.copyFilePath = label(m.quickPasteCopyFilePathShortcut(), k.copyFilePath);
  k.reveal = label(m.quickPasteRevealInFinderShortcut(), k.reveal);
  k.edit = label(m.quickPasteEditShortcut(), k.edit);
  k.ocr = label(m.quickPasteOCRShortcut(), k.ocr);
  k.share = label(m.quickPasteShareShortcut(), k.share);
  k.remove = label(m.quickPasteDeleteShortcut(), k.remove);
  return s;
}

// Returns whether the panel used up the key. The action runs first, and the decision then says
// what to report: Consumed gives true even if the action came to nothing, PassedOn gives false
// even if it worked, and ActionResult hands back what perform() returned. A paste at an index with
// no card, for example, gives false under ActionResult.
bool AppModelPanel::handlePanelKeyEvent(const HotKeyEvent& event) {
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
  // Reached only with a value outside the three cases; the key is then passed on.
  return false;
}

bool AppModelPanel::perform(const QuickPasteKeyDecision& decision) {
  // Returns before the pet is touched, so a key without an action does not count as keyboard work.
  if (decision.action == QuickPasteKeyAction::None) return false;
  // Keyboard work in the panel: a perched pet stays up under a resting pointer.
  if (DesktopPetController* pet = model_.pet().controller)
    pet->suppressAttachedDuckingUntilMouseExit();
  // An empty optional means that neither the panel nor the search handler knows the action, and
  // the card handler gets it. A false inside the optional is an answer and ends the chain.
  if (const auto result = performPanelKey(decision)) return *result;
  return performCardKey(decision);
}

// First link of the chain: the lock, the quit question, hiding the panel, and the previews.
// Whatever is not listed goes on to performSearchKey(), so nullopt can only come from there.
std::optional<bool> AppModelPanel::performPanelKey(const QuickPasteKeyDecision& decision) {
  QuickPasteDataFeature& data = *data_;
  QuickPastePanelFlowState& flow = data.panelFlowState();
  using Action = QuickPasteKeyAction;
  switch (decision.action) {
  case Action::ArmLock:
    model_.quickPasteLock().armQuickPasteLock();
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
    // The flag stands until ClearSpaceSuppression resets it, and keyMapState() passes it to each
    // decision in between. Without it, a Space still held down could open again the preview that
    // it has just closed.
    flow.suppressSpacePreviewToggleUntilKeyUp.set(true);
    hidePreviews();
    return true;
  case Action::TogglePreview:
    // Without the browser installation there is no preview to toggle, and the result is false.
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

// Second link of the chain, for the search text, the search mode, the drawer and the sort order of
// the applications browser. Its nullopt is what sends an action on to the cards.
std::optional<bool> AppModelPanel::performSearchKey(const QuickPasteKeyDecision& decision) {
  QuickPastePanelFlowState& flow = data_->panelFlowState();
  using Action = QuickPasteKeyAction;
  switch (decision.action) {
  case Action::DeleteSearchCharacter: {
    QString text = flow.searchText();
    // Taking a character off an empty text leaves it empty, so no test is needed first; "abc"
    // becomes "ab".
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
    model_.hideQuickPasteRecentAppsDrawer(true);
    return true;
  case Action::CycleApplicationsBrowserSort:
    model_.applications().cycleQuickPasteApplicationsBrowserSort(decision.reverse);
    return true;
  default:
    return std::nullopt;
  }
}

// Last link of the chain, so an action that nobody knows ends as false here. Undo, selection moves
// and the actions of runOnSelectedItem() report true even when there was nothing to act on, while
// pasting reports whether it was carried out.
bool AppModelPanel::performCardKey(const QuickPasteKeyDecision& decision) {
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

// Works out the target from the row mode and the number of cards, then moves the selection there.
// A move that is refused leaves both the index and the repeat flag as they were.
void AppModelPanel::moveSelection(QuickPasteCardDirection direction, bool isRepeat) {
  QuickPasteState& state = model_.quickPaste();
  const qsizetype loaded = state.displayedItems().size();
  const qint64 displayCount = state.quickPasteDisplayCount();
  // The display count is used when it is at least 1, otherwise the number of loaded cards. With a
  // count of 0 and 12 cards loaded, the grid has 12 places. With a count of 40 it has 40, so a
  // target of 12 or more can come out and is refused below.
  const int count = int(displayCount >= 1 ? displayCount : loaded);
  const int target = quickPasteCardSelectionTarget(model_.quickPastePanelRowMode(), count,
                                                   int(state.selectedIndex()), direction);
  // The display count may run ahead of the loaded cards.
  if (target >= loaded) return;
  state.selectedIndex.set(target);
  state.isKeyRepeating.set(isRepeat);
}

// Runs copy, download, share or delete on the selected card and counts the key as used in each
// case. Delete stands apart because the id is enough for it; the others need the payload and go
// through a read that finishes later.
bool AppModelPanel::runOnSelectedItem(QuickPasteKeyAction action) {
  const QuickPasteItemSnapshot* card = selectedCard();
  if (action == QuickPasteKeyAction::DeleteItem) {
    // A gone item is no card left to delete; its payload is not needed to know.
    persistence::ModelContext* context = model_.modelContext();
    // The card is a snapshot and may still be on show after its item has left the store, so the
    // store is asked as well. The tests run from left to right, which keeps card->id from being
    // read on a null card.
    if (!card || !context || !ClipboardItemLookup::clipboardItem(*context, card->id)) return true;
    // The previews go first, so none is left showing an item that is about to disappear. The next
    // call only requests the deletion, which the cards animate.
    hidePreviews();
    model_.quickPaste().requestAnimatedDeletion(card->id);
    return true;
  }
  // For copy, download and share, having no selected card is reported to the user as a file not
  // found, provided there are commands to say so.
  if (!card) {
    if (commands_) commands_->showFileNotFound();
    return true;
  }
  // The payload (a picture of megabytes) is read off the GUI thread; the command runs when it
  // lands if the card is still the one selected.
  const QUuid id = card->id;
  // Holds the id and not the card pointer: the displayed list may change before the read lands,
  // and the pointer with it. The selection is asked for again at that moment.
  const auto stillSelected = [this, id] { return selects(id); };
  switch (action) {
  case QuickPasteKeyAction::CopyItem:
    copyItem(id, stillSelected, true);
    break;
  case QuickPasteKeyAction::DownloadItem:
    whenItemIsRead(id, stillSelected, true, [this](const ClipboardItem& item) {
      // The download service is looked up when the payload has arrived; if there is none, nothing
      // is saved.
      if (QuickPasteItemDownloads* downloads = data_->downloads()) {
        // Only File is tested, so any other content type that gets this far goes to
        // saveImageItem().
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

// Takes down the previews from all sides: the browser's, the image preview panel, the system Quick
// Look and, through the signal, whatever listens on the flow state. The pending one is cancelled
// first, so that it cannot come up after the others have gone.
void AppModelPanel::hidePreviews() {
  // A preview whose item is still being read never shows.
  if (browser_) browser_->cancelPendingPreview();
  if (QuickPasteImagePreviewPanelController* preview = data_->imagePreviewController())
    preview->hide();
  model_.previews().systemQuickLook().hidePreview();
  Q_EMIT data_->panelFlowState().quickPreviewDismissRequested();
}

// The pointer leads into the displayed list and holds only until that list changes; work that
// finishes later has to copy the id instead. A negative index, or one equal to the list's size,
// gives null.
const QuickPasteItemSnapshot* AppModelPanel::selectedCard() const {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const qint64 index = model_.quickPaste().selectedIndex();
  return index >= 0 && index < shown.size() ? &shown[index] : nullptr;
}

// An index that names no card needs no test here, since pasteCard() refuses it.
bool AppModelPanel::pasteSelectedCard() {
  return pasteCard(int(model_.quickPaste().selectedIndex()));
}

// Serves both the selected card and a card picked by its index. The index is checked against the
// list as it is now, because a key may name a place that is not filled: with three cards shown,
// index 3 returns false.
bool AppModelPanel::pasteCard(int index) {
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  if (!commands_ || index < 0 || index >= shown.size()) return false;
  return commands_->pasteByDisplayedIndex(index, shown[index], PasteFormat::PlainText, true);
}

// The model's entry point for panel keys. quickPastePanel_ is not tested, so the panel object has
// to exist before the first key is sent here.
bool AppModel::handlePanelKeyEvent(const HotKeyEvent& event) {
  return quickPastePanel_->handlePanelKeyEvent(event);
}

// Without a paste gate there are no commands, and so nothing to reset.
void AppModelPanelNeighbours::clearPasteActionGate() {
  if (QuickPasteItemCommands* commands = model_.quickPastePanel().commands())
    commands->resetForPresentation();
}

void AppModelPanelNeighbours::showQuickPasteStatusToast(const QString& message, bool isError) {
  model_.quickPastePanel().messages().showToast(message, isError);
}

// Goes through AppModelPanel and not straight to the flows, so the appearance is refreshed before
// the panel comes up.
void AppModelHotKeyTargets::toggleQuickPastePanel() {
  model_.quickPastePanel().togglePanel();
}

void AppModelHotKeyTargets::showQuickPasteLockNotice() {
  // The panel shows the lock card over no history while the lock is armed.
  model_.quickPastePanel().showPanel();
}

void AppModelHotKeyTargets::hideQuickPastePanel(const QString& reason) {
  model_.quickPastePanel().hidePanel(reason);
}

void AppModelHotKeyTargets::armQuickPasteLock() {
  model_.quickPasteLock().armQuickPasteLock();
}

// Preview and Edit share one window, the browser's preview, so both need its installation. No
// other menu command has a window here.
bool AppModelPanel::hasItemWindow(QuickPasteCardMenuCommand command) const {
  return browser_ && (command == QuickPasteCardMenuCommand::Preview ||
                      command == QuickPasteCardMenuCommand::Edit);
}

// Opens the preview for a card chosen from its menu, and for Edit goes on into edit mode. It
// returns false when the command has no window, the card is no longer shown, or the window did not
// come up with this item. While a picture is still being read, Preview counts as done and Edit
// does not.
bool AppModelPanel::openItemWindow(const QUuid& itemID, QuickPasteCardMenuCommand command) {
  if (!hasItemWindow(command)) return false;
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const auto at = std::find_if(shown.begin(), shown.end(), [&](const QuickPasteItemSnapshot& card) {
    return card.id == itemID;
  });
  if (at == shown.end()) return false;
  // The preview shows the selected card: the menu's card becomes it, as a click would make it.
  model_.quickPaste().selectedIndex.set(at - shown.begin());
  // A toggle would close a preview that already shows this item, so that case is found first. A
  // visible preview of another item does not count and is toggled.
  QuickPastePreviewWindow* preview = browser_->previewWindow();
  const bool alreadyShown = preview && preview->isVisible() && preview->previewedItemID() == itemID;
  if (!alreadyShown) browser_->togglePreview([this] { hidePreviews(); });
  // A picture shows once its bytes are read.
  if (browser_->isPreviewPending(itemID)) return command == QuickPasteCardMenuCommand::Preview;
  // Asked for again because the toggle may have made the window or changed which item it shows.
  preview = browser_->previewWindow();
  if (!preview || !preview->isVisible() || preview->previewedItemID() != itemID) return false;
  // By now the window is known to show this very item, so edit mode cannot start on another one.
  if (command == QuickPasteCardMenuCommand::Edit) preview->enterEditMode();
  return true;
}

// Returns whether the link was put on the panel. Without a view it refuses silently, and with an
// invalid link it also shows an error toast. Both tests come before the drawer is closed, so a
// refused link leaves the drawer as it was.
bool AppModelPanel::presentQRCode(const QUrl& link) {
  if (!view()) return false;
  if (!link.isValid()) {
    messages_.showToast(AppLocalization::string(QStringLiteral("链接无效，无法生成二维码"),
                                                model_.interfaceLanguagePreference()),
                        true);
    return false;
  }
  // The drawer would cover the card in the middle of the panel.
  model_.quickPaste().recentAppsDrawerVisible.set(false);
  setQRCodeURL(link);
  return true;
}

// Changes the link in a copy of the view's state and leaves the other fields alone. This class
// keeps no link of its own: the view's state is where it lives, and nullopt takes the code off the
// panel.
void AppModelPanel::setQRCodeURL(const std::optional<QUrl>& url) {
  QuickPastePanelView* panelView = view();
  if (!panelView) return;
  QuickPastePanelViewState state = panelView->state();
  state.qrCodeURL = url;
  panelView->setState(state);
}

} // namespace olvu
