/*
 * Puts the QuickPaste panel together and keeps it in step with the model. The constructor gives
 * the data layer a factory; when that calls makePanel(), the window is built and panelBuilt()
 * wires the view, top bar and card grid. From then on model and flow values reach the view through
 * pushViewState() and refreshAppearance(), while the view's signals and the app's events set those
 * values or act on the panel. The data layer owns the panel and `window_` only borrows it, so
 * rebuildPanel() clears the pointer before the panel is released.
 */
#include "app/quick_paste_panel_assembly.h"

#include "app/app_hot_keys.h"
#include "app/app_model.h"
#include "app/launch_at_login_controller.h"
#include "app/model_hot_key_targets.h"
#include "app/paste_automation.h"
#include "app/quick_paste_browser_installer.h"
#include "app/quick_paste_card_grid_installer.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_top_bar_installer.h"
#include "features/applications/applications_feature.h"
#include "features/applications/file_search_installer.h"
#include "features/history/clipboard_history_feature.h"
#include "features/history/stored_item_lookup.h"
#include "foundation/app_localization.h"
#include "lock/quick_paste_lock.h"
#include "platform/file_manager.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/assembly/quick_paste_panel_focus_reset.h"
#include "quickpaste/browser/quick_paste_preview_window.h"
#include "quickpaste/cards/quick_paste_card_deletion.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_panel_setup.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"
#include "quickpaste/feature/quick_paste_card_grid_leading_edge.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/panel/main_quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/panel/quick_paste_recent_apps_drawer_panel_controller.h"
#include "quickpaste/preview/item_preview_services.h"
#include "search/applications_browser_state.h"
#include "ui/modal_dialogs.h"
#include "ui/quick_paste_status_toast.h"

#include <QPointer>

namespace olvu {

namespace {

// Whenever the drawer goes down the applications browser starts clear and lets go of the
// installed applications, their icons in memory and every icon load, so the next opening
// loads them again.
QuickPasteRecentAppsDrawer::Hooks recentAppsDrawerHooks(AppModel& model) {
  ApplicationsFeature& applications = model.applications();
  return {.clearBrowser = [&applications] { applications.browser().clearSearchAndSelection(); },
          .releaseApplications =
              [&applications] {
                // Releasing comes before the refresh; the other way round, what a new scan brings
                // could be dropped again. Without a file search installer nothing is rescanned
                // here.
                applications.releaseInstalledApplications();
                if (FileSearchInstaller* search = applications.fileSearch()) {
                  InstalledApplicationsRefresh& refresh = search->installedApplicationsRefresh();
                  refresh.forgetLastRefresh();
                  // Launching, the strip and the ⌃⌥X launcher find applications through the
                  // list: it is scanned again now, in the background, rather than at the next
                  // opening.
                  refresh.refresh(false);
                }
              }};
}

// The reads go to the data layer's page reader, else (before the store's reader exists, or
// without a data layer) straight to the store.
QuickPasteItemReadsInputs itemReadsInputs(AppModel& model, QuickPasteDataFeature* data,
                                          std::function<QuickPasteItemCommands*()> commands) {
  using Payload = QuickPasteItemReads::ItemPayload;
  // Apart from the lock value these are functions called at each use, because the commands and the
  // data layer's reader, pinning and OCR may appear after this struct is built.
  return {.lockArmed = model.quickPasteLockArmed,
          .pageReader = [data] { return data ? data->pageReader() : nullptr; },
          .readNow = [&model](const QUuid& id, Payload payload) -> std::optional<ClipboardItem> {
            // Runs on the calling thread. The payload is loaded only when asked for, and an item
            // no longer stored gives an empty result.
            const std::optional<StoredClipboardItem> stored =
                payload == Payload::Loaded ? lookUpStoredItemWithPayload(model, id)
                                           : lookUpStoredItem(model, id);
            return stored ? std::optional(stored->object) : std::nullopt;
          },
          .commands = std::move(commands),
          .pasteService = [&model] { return model.pasteAutomation().service(); },
          .pinning = [data] { return data ? data->pinning() : nullptr; },
          .ocr = [data] { return data ? data->ocrPresentation() : nullptr; }};
}

} // namespace

// `data`, `windowSystem` and `pointerMonitor` may each be null. The messages, the event
// connections and, given an automation gate, the commands are set up without them, but the
// factories are installed only when all are there and the model has screens. `commands_` is filled
// in the body, after `reads_`, which is why `reads_` gets a lookup and not the pointer.
QuickPastePanelAssembly::QuickPastePanelAssembly(AppModel& model, QuickPasteDataFeature* data,
                                                 PanelWindowSystem* windowSystem,
                                                 GlobalPointerMonitor* pointerMonitor)
    : model_(model), data_(data), windowSystem_(windowSystem), pointerMonitor_(pointerMonitor),
      messages_(model.clock()), qrCode_([&model] { return model.modelContext(); }),
      reads_(itemReadsInputs(model, data, [this] { return commands_.get(); })),
      drawer_(model.quickPaste(), data ? &data->panelFlowState() : nullptr,
              recentAppsDrawerHooks(model)),
      sideWindows_(std::make_unique<QuickPastePanelSideWindows>(model, *this)) {
  // The language is read at each call, so a language change reaches later messages without a new
  // host.
  auto localized = [&model](const QString& source) {
    return AppLocalization::string(source, model.interfaceLanguagePreference());
  };
  // The window is looked up when it is needed, so the picker finds a rebuilt panel too and gets
  // null while there is none.
  sharePicker_ = std::make_unique<ItemSharePicker>(
      ItemSharePicker::Host{
          .localized = localized,
          .showBanner = [this](const QString& message) { messages_.showBanner(message); },
          .imageFiles = [this]() -> MaterializedImageFiles& {
            return model_.previews().imageFiles();
          },
          .window = [this] { return windowController(); }},
      model.clock());

  // Without the gate `commands_` stays null, and those who use it have to test for that, as the
  // reads do.
  if (PasteAutomationGate* gate = model.pasteAutomation().gate()) {
    commands_ = std::make_unique<QuickPasteItemCommands>(
        *gate, model.clock(), messages_,
        QuickPasteItemCommands::Host{
            .readItem = [this](const QUuid& id,
                               QuickPasteItemCommands::Host::ItemDone done) { readItem(id, done); },
            .markUsage =
                [&model](const QUuid& id) {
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
  // The key handling is built on the data layer, so without one there is none. `cardKeys_` comes
  // first, since the key route refers to it.
  if (data_) {
    cardKeys_ = std::make_unique<QuickPastePanelCardKeys>(model, *data_, *this);
    keys_ = std::make_unique<QuickPastePanelKeyRoute>(model, *data_, *this, *cardKeys_);
  }
  qrCode_.setHost([this](const QUuid&, const QUrl& link) { return presentQRCode(link); });
  connect(&model.events(), &AppEvents::quickPastePanelHideRequested, this,
          [this](const QString& reason) { hidePanel(reason); });
  connect(&model.events(), &AppEvents::quickPastePanelSuppressDismissRequested, this,
          [this](const QDateTime& until) {
            if (QuickPastePanelController* panel = data_ ? data_->panelController() : nullptr)
              panel->setSuppressDismissUntil(until);
          });
  connect(&model.events(), &AppEvents::quickPasteStatusToastRequested, this,
          [this](const QString& message, bool isError) { messages_.showToast(message, isError); });
  connect(&model.events(), &AppEvents::quickPasteBannerRequested, this,
          [this](const QString& message) { messages_.showBanner(message); });
  connect(&model.events(), &AppEvents::allWindowsCloseRequested, this, [this] {
    if (QuickPastePanelController* panel = data_ ? data_->panelController() : nullptr)
      panel->hideAndOrderOutImmediately();
  });
  // The panel's texts are fixed when it is built: a new language builds a new one, on the
  // next showing.
  connect(&model.events(), &AppEvents::localizedPanelsReloadRequested, this,
          [this] { rebuildPanel(); });
  // makePanel() uses all four without testing them, so its factory is installed only when they are
  // all there.
  if (data_ && windowSystem_ && pointerMonitor_ && model.screens()) {
    QuickPasteWindowFactories factories;
    factories.panel = [this] { return makePanel(); };
    browser_ = std::make_unique<QuickPasteBrowserInstallation>(model, *this, *windowSystem_);
    // The browser adds its factories to the same struct, which must happen before it is moved into
    // the data layer below.
    browser_->addFactories(factories);
    sideWindows_->installPinnedWindows();
    data_->setWindowFactories(std::move(factories));
    drawer_.install(model.clock(), windowSystem_);
  }
}

QuickPastePanelAssembly::~QuickPastePanelAssembly() {
  // The data layer may outlive the model: it must not build a panel for a gone model.
  if (data_) data_->setWindowFactories({});
}

// The host gathers what the setup reads and calls back; setupQuickPastePanel() turns it into
// values, and the factory makes the window from these. `window_` is set inside the factory, so it
// is ready when panelBuilt() runs. If the setup yields no panel, nothing is wired and null is
// returned.
std::unique_ptr<QuickPastePanelController> QuickPastePanelAssembly::makePanel() {
  AppModel& m = model_;
  QuickPastePanelSetupHost host{
      .cornerRadius = [&m] { return m.quickPastePanelCornerRadius(); },
      .presentationScreen = [&m] { return m.resolveQuickPastePresentationScreen(); },
      .frameDidChange = nullptr,
      .handlePanelKeyEvent =
          [self = QPointer<QuickPastePanelAssembly>(this)](const HotKeyEvent& event) {
            return self && self->handlePanelKeyEvent(event);
          },
      .fullscreenBrowserVisible = [&m] { return m.quickPaste().fullscreenBrowserVisible(); },
      .pinnedDisplay = [this] { return data_->panelFlowState().isQuickPastePinnedDisplay(); },
      .lockArmed = [&m] { return m.quickPasteLockArmed(); },
      .hidePanel = [this](const QString& reason) { hidePanel(reason); },
      .interactionLocked = [this] { return data_->panelFlowState().quickPasteInteractionLocked(); },
      .panelSize =
          [this, &m] {
            return QSizeF(data_->panelFlowState().quickPastePanelWidth(),
                          m.quickPasteCurrentPanelWindowHeight());
          }};
  QuickPastePanelEnvironment environment{*m.screens(), m.clock(), *windowSystem_, *pointerMonitor_};
  auto factory =
      [this, environment](
          const QuickPastePanelSetupValues& values) -> std::unique_ptr<QuickPastePanelController> {
    // Copied out because `values` is only borrowed for this call, while the window keeps the
    // lambdas that use them.
    auto keyHandler = values.keyHandler;
    auto targetScreen = values.targetScreen;
    auto controller = MainQuickPastePanel::make(
        environment, int(values.windowCornerRadius),
        [keyHandler, self = QPointer<QuickPastePanelAssembly>(this)](QKeyEvent& event) {
          if (!keyHandler) return false;
          // Inside Olvu ⌘ is Ctrl, as the key map's labels mean it.
          const auto handle = [&] {
            return keyHandler(HotKeyEvent::fromQt(event, KeyMappingContext::InApp));
          };
          // With a key route the handler runs through it, together with the event's time cut to 32
          // bits, the width togglePanel() takes too; without one it runs directly.
          if (!self || !self->keys_) return handle();
          return self->keys_->handleAt(quint32(event.timestamp()), handle);
        },
        [targetScreen]() -> std::optional<quint32> {
          if (!targetScreen) return std::nullopt;
          const std::optional<DisplayInfo> screen = targetScreen();
          return screen ? std::optional(screen->id) : std::nullopt;
        });
    controller->setDismissHandler(values.dismissHandler);
    controller->setFrameChangeHandler(values.frameDidChange);
    controller->setActivationTimeSource(
        [this] { return model_.hotKeys().manager().lastTriggerServerTime(); });
    // Only borrowed: ownership leaves with the return value. It is set now because panelBuilt()
    // runs before the data layer holds the panel.
    window_ = controller.get();
    return controller;
  };
  std::unique_ptr<QuickPastePanelController> panel = setupQuickPastePanel(factory, host);
  if (panel) panelBuilt();
  return panel;
}

// Wires a freshly made panel: the top bar first, then the observations, the view's signals and
// last the card grid with whatever needs both grid and view. What is observed on the view as
// `context` ends with it, so wiring a rebuilt panel leaves no second set of those handlers behind.
void QuickPastePanelAssembly::panelBuilt() {
  QuickPastePanelFlowState& flow = data_->panelFlowState();
  // The data layer takes the panel only after this returns: the view comes from the window.
  QuickPastePanelView* panelView = window_ ? MainQuickPastePanel::view(*window_) : nullptr;
  if (panelView) topBar_ = installQuickPasteTopBar(*panelView, model_);
  // The observations live as long as this panel's view: a rebuilt panel observes anew.
  QObject* context = panelView ? static_cast<QObject*>(panelView) : this;
  const auto observe = [context](const auto& handler, auto&... values) {
    (values.observe(context, handler), ...);
  };
  // Every setting the panel's glass reads, either scheme, and what picks the scheme.
  observe([this] { refreshAppearance(); }, model_.quickPasteColorMode, model_.panelOpacity,
          model_.quickPasteDarkPanelOpacity, model_.quickPastePanelBgColor,
          model_.quickPasteDarkPanelBgColor, model_.quickPastePanelTintOpacity,
          model_.quickPasteDarkPanelTintOpacity, model_.quickPasteWindowCornerRadius);
  refreshAppearance();
  // pushViewState() rereads everything whichever value changed. A field added there also needs its
  // source in this list, or the view shows it late.
  observe([this] { pushViewState(); }, model_.quickPasteLockArmed, model_.quickPastePanelRowMode,
          flow.quickPasteInteractionLocked, flow.quickPasteShowsQuitConfirmation,
          flow.quickPastePanelWidth, flow.isQuickPasteCustomCategoryEditorVisible,
          messages_.toastVisible, messages_.toastMessage, messages_.toastIsError,
          messages_.bannerVisible, messages_.bannerMessage,
          model_.quickPaste().recentAppsDrawerVisible, model_.quickPasteShowsLaunchAtLoginPrompt,
          model_.quickPasteLock().unlockInProgress, model_.quickPasteLock().unlockErrorMessage);
  // Each arming or disarming starts the card afresh; a link shown as a QR code goes with the
  // lock, so nothing of the history is readable behind it.
  model_.quickPasteShowsLaunchAtLoginPrompt.observe(context, [this] {
    if (keys_) keys_->launchAtLoginPromptChanged(model_.quickPasteShowsLaunchAtLoginPrompt());
  });
  model_.quickPasteLockArmed.observe(context, [this] {
    model_.quickPasteLock().refreshQuickPasteBiometricAvailability();
    // An error from the last attempt must not greet the user on a newly locked panel.
    model_.quickPasteLock().unlockErrorMessage.set(std::nullopt);
    if (model_.quickPasteLockArmed()) setQRCodeURL(std::nullopt);
  });
  // An open preview follows the selected card, whether keys, a click or a deletion moved it.
  model_.quickPaste().selectedIndex.observe(context, [this] {
    if (browser_) browser_->followSelection([this] { hidePreviews(); });
  });
  pushViewState();
  if (panelView) connectPanelView(*panelView);
  if (window_) {
    // The grid may be missing, and `commands_` may be null. The two functions let the card menu
    // open a preview or edit window and ask beforehand whether a command has one.
    QuickPasteCardGrid* grid = installQuickPasteCardGrid(
        model_, *MainQuickPastePanel::view(*window_),
        {commands_.get(), window_, &messages_, nullptr,
         [this](const QUuid& id, QuickPasteCardMenuCommand command) {
           return openItemWindow(id, command);
         },
         [this](QuickPasteCardMenuCommand command) { return hasItemWindow(command); }});
    if (grid) {
      connect(&window_->controlAloneWatcher(), &ControlAloneWatcher::heldChanged, grid,
              &QuickPasteCardGrid::setShowsFooterByteCount);
      if (panelView) connectProtectedDeletion(*panelView, *grid);
      if (panelView) installQuickPasteCardGridLeadingEdge(model_.quickPaste(), *panelView, *grid);
      // Needs both the top bar and the grid, so it comes after each has been made.
      if (topBar_) installQuickPastePanelFocusReset(focusResetInputs(), *topBar_, *grid);
    }
  }
}

// Handlers that close a question or prompt set its value and leave the view alone. Cancelling the
// quit question sets its flag to false, the observation made in panelBuilt() runs pushViewState(),
// and only then does the question leave the view.
void QuickPastePanelAssembly::connectPanelView(QuickPastePanelView& panelView) {
  QuickPastePanelFlowState& flow = data_->panelFlowState();
  connect(&panelView, &QuickPastePanelView::quitCancelled, this,
          [&flow] { flow.quickPasteShowsQuitConfirmation.set(false); });
  connect(&panelView, &QuickPastePanelView::launchAtLoginPromptDismissed, this,
          [this] { model_.quickPasteShowsLaunchAtLoginPrompt.set(false); });
  connect(&panelView, &QuickPastePanelView::launchAtLoginEnableRequested, this, [this] {
    // The prompt goes first, so it is gone whatever comes of the enabling.
    model_.quickPasteShowsLaunchAtLoginPrompt.set(false);
    model_.launchAtLoginController().setLaunchAtLoginEnabled(true);
  });
  connect(&panelView, &QuickPastePanelView::qrCodeCloseRequested, this,
          [this] { setQRCodeURL(std::nullopt); });
  connect(&panelView, &QuickPastePanelView::unlockRequested, this,
          [this] { model_.quickPasteLock().unlockQuickPasteWithDeviceOwnerAuthentication(); });
  connect(&panelView, &QuickPastePanelView::lockBackgroundClicked, this,
          [this] { hidePanel(QStringLiteral("lock-background-click")); });
  connect(&panelView, &QuickPastePanelView::quitConfirmed, this, [this] {
    if (QuickPastePanelFlows* flows = data_->panelFlows()) flows->confirmQuickPasteQuit();
  });
}

void QuickPastePanelAssembly::connectProtectedDeletion(QuickPastePanelView& panelView,
                                                       QuickPasteCardGrid& grid) {
  // Kept before the connections are made, since pushViewState() reads the pending question from
  // it.
  grid_ = &grid;
  // The cards decide when a protected item asks; the panel shows the question over itself.
  QuickPasteCardDeletion& deletion = grid.deletion();
  connect(&deletion, &QuickPasteCardDeletion::changed, this, [this] { pushViewState(); });
  // The deletion object is the receiver, so these connections end with it or with the view,
  // whichever goes first.
  connect(&panelView, &QuickPastePanelView::protectedDeletionConfirmed, &deletion,
          &QuickPasteCardDeletion::confirmProtectedDeletion);
  connect(&panelView, &QuickPastePanelView::protectedDeletionCancelled, &deletion,
          &QuickPasteCardDeletion::cancelProtectedDeletionConfirmation);
  // A question left open when the panel goes down is no answer: the item stays.
  model_.quickPaste().panelShown.observe(&grid, [this, &deletion] {
    if (!model_.quickPaste().panelShown()) deletion.cancelProtectedDeletionConfirmation();
  });
}

// Turns the effective palette into the view's glass and the window's shape. It uses `window_` and
// not view(), because it also runs inside panelBuilt(), when the data layer does not hold the
// panel yet and view() gives null. Without a window it does nothing; the next panel is coloured as
// it is built.
void QuickPastePanelAssembly::refreshAppearance() {
  QuickPastePanelView* panelView = window_ ? MainQuickPastePanel::view(*window_) : nullptr;
  if (!panelView) return;
  const QuickPasteAppearancePalette palette = model_.appearance().effectivePalette();
  const auto chrome = QuickPastePanelChromeAppearance::manual(palette);
  // Starts from the view's present appearance, so fields not set below keep their values.
  QuickPastePanelViewAppearance appearance = panelView->appearance();
  appearance.panelTintColor = chrome.panelTintColor;
  appearance.panelStrokeColor = chrome.panelStrokeColor;
  appearance.panelSurfaceOverlayColor = chrome.panelSurfaceOverlayColor;
  appearance.panelSurfaceOverlayOpacity = chrome.panelSurfaceOverlayOpacity;
  appearance.usesDarkPanelTheme = chrome.usesDarkPanelTheme;
  appearance.panelOpacity = int(palette.panelOpacity);
  appearance.panelTintStrength = int(palette.panelTintOpacity);
  // The corner radius setting reaches a panel already built: its glass and its window's shape.
  const int cornerRadius = int(model_.quickPastePanelCornerRadius());
  appearance.cornerRadiusSetting = cornerRadius;
  panelView->setAppearance(appearance);
  // Compared first, so a change of colour alone leaves the window's shape alone.
  if (window_->windowCornerRadius() != cornerRadius) window_->setWindowCornerRadius(cornerRadius);
}

// Gathers the view state from the model, the flow state, the messages and the grid and sets it in
// one go, then fits the size of a shown window. Without a panel held by the data layer it does
// nothing.
void QuickPastePanelAssembly::pushViewState() {
  QuickPastePanelView* panelView = view();
  if (!panelView) return;
  const QuickPastePanelFlowState& flow = data_->panelFlowState();
  // A copy of the present state, because not all of it is gathered here: `qrCodeURL` is set by
  // setQRCodeURL() and must survive a push.
  QuickPastePanelViewState state = panelView->state();
  // Compared before the next line overwrites the old mode; the window sync at the end needs to
  // know.
  const bool rowModeChanged = state.rowMode != model_.quickPastePanelRowMode();
  state.rowMode = model_.quickPastePanelRowMode();
  state.panelWidth = flow.quickPastePanelWidth();
  state.lockArmed = model_.quickPasteLockArmed();
  state.interactionLocked = flow.quickPasteInteractionLocked();
  state.showsQuitConfirmation = flow.quickPasteShowsQuitConfirmation();
  state.showsCategoryEditor = flow.isQuickPasteCustomCategoryEditorVisible();
  state.showsLaunchAtLoginPrompt = model_.quickPasteShowsLaunchAtLoginPrompt();
  state.launchAtLoginPromptCount = model_.launchAtLoginController().promptCount();
  state.showsProtectedDeletionConfirmation =
      grid_ && grid_->deletion().protectedDeletionConfirmation().has_value();
  state.unlockInProgress = model_.quickPasteLock().unlockInProgress();
  state.unlockErrorMessage = model_.quickPasteLock().unlockErrorMessage().value_or(QString());
  QuickPasteImagePreviewPanelController* preview = data_->builtImagePreviewController();
  state.statusToast = QuickPasteStatusToast::presented(
      messages_.toastVisible(), {messages_.toastMessage(), messages_.toastIsError()},
      preview && preview->isVisible(), model_.quickPaste().recentAppsDrawerVisible());
  state.fileNotFoundBanner =
      messages_.bannerVisible() ? std::optional<QString>(messages_.bannerMessage()) : std::nullopt;
  panelView->setState(state);
  // The window follows the content: a row-mode switch grows or shrinks it by a card row.
  if (QuickPastePanelWindowController* window = windowController(); window && window->isShown())
    window->syncContentSize(QSizeF(state.panelWidth, state.windowHeight()), rowModeChanged);
}

// Throws the built panel away so that the next showing builds one with current texts. The order
// matters: the panel is hidden while its controller still exists, the top bar and `window_` are
// let go, and only then is the panel released, so neither refers to a view that is gone. With no
// panel built there is nothing to do.
void QuickPastePanelAssembly::rebuildPanel() {
  if (!data_ || !data_->panelController()) return;
  // The language is switched in the settings window, which keeps the focus.
  hidePanel(QStringLiteral("open-settings"));
  topBar_.reset();
  window_ = nullptr;
  data_->releasePanel();
}

// True only for a panel that is up, unlocked and free of overlays. Missing flows or a missing view
// count as no. Overlays are read from the view's state, so the answer is as fresh as the last
// state set on it.
bool QuickPastePanelAssembly::panelAllowsLaunchAtLoginPrompt() const {
  QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr;
  QuickPastePanelView* panelView = view();
  if (!flows || !panelView || !flows->isPanelUp()) return false;
  // Nothing else may be over or beside the panel: the drawer and the browser count too.
  return !panelView->state().mainPanelOverlayIsVisible() && !model_.quickPasteLockArmed() &&
         !model_.quickPaste().recentAppsDrawerVisible() &&
         !model_.quickPaste().fullscreenBrowserVisible();
}

// The data layer owns the window, so `window_` counts only while the data layer reports a panel.
// During panelBuilt() this is still null, though `window_` is set.
QuickPastePanelWindowController* QuickPastePanelAssembly::windowController() const {
  return data_ && data_->panelController() ? window_ : nullptr;
}

QuickPastePanelView* QuickPastePanelAssembly::view() const {
  QuickPastePanelWindowController* controller = windowController();
  return controller ? MainQuickPastePanel::view(*controller) : nullptr;
}

QuickPasteCardGrid* QuickPastePanelAssembly::cardGrid() const {
  return grid_;
}

// Before the first showing refreshAppearance() finds no window and returns; a panel then built for
// the flows gets its colours in panelBuilt(). The same holds for showPanel().
void QuickPastePanelAssembly::togglePanel(quint32 pressServerTime) {
  refreshAppearance(); // the desktop may have switched light and dark since
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->toggleQuickPastePanel(pressServerTime);
}

void QuickPastePanelAssembly::showPanel() {
  refreshAppearance();
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->showQuickPastePanel();
}

void QuickPastePanelAssembly::showForSettingsPreview() {
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->showQuickPastePanelForSettingsPreview();
}

void QuickPastePanelAssembly::hidePanel(const QString& reason) {
  if (QuickPastePanelFlows* flows = data_ ? data_->panelFlows() : nullptr)
    flows->hideQuickPastePanel(reason);
}

void QuickPastePanelAssembly::setModalDialogs(std::unique_ptr<ModalDialogs> dialogs) {
  sideWindows_->setModalDialogs(std::move(dialogs));
}

void QuickPastePanelAssembly::hidePreviews() {
  // A preview whose item is still being read never shows.
  if (browser_) browser_->cancelPendingPreview();
  if (QuickPasteImagePreviewPanelController* preview = data_->builtImagePreviewController())
    preview->hide();
  model_.previews().systemQuickLook().hidePreview();
}

QuickPastePanelFocusResetInputs QuickPastePanelAssembly::focusResetInputs() {
  return {.lockArmed = model_.quickPasteLockArmed,
          .showsLaunchAtLoginPrompt = model_.quickPasteShowsLaunchAtLoginPrompt,
          .lock = model_.quickPasteLock(),
          .state = model_.quickPaste(),
          .flow = data_->panelFlowState(),
          .flows = [data = data_] { return data->panelFlows(); },
          .inlineResults = model_.applications().inlineResults(),
          .hideRecentAppsDrawer = [this] { hideRecentAppsDrawer(false); }};
}

// Preview and edit share the browser's preview window, edit being a mode of it; no other command
// has a window here.
bool QuickPastePanelAssembly::hasItemWindow(QuickPasteCardMenuCommand command) const {
  return browser_ && (command == QuickPasteCardMenuCommand::Preview ||
                      command == QuickPasteCardMenuCommand::Edit);
}

// Selects the card, brings up its preview and, for an edit, switches to edit mode at once or when
// the item has been read. True means the preview is up or on its way. A command without a window
// or a card not among the displayed items gives false and leaves the selection alone.
bool QuickPastePanelAssembly::openItemWindow(const QUuid& itemID,
                                             QuickPasteCardMenuCommand command) {
  if (!hasItemWindow(command)) return false;
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  // Matched by ID, since the caller knows no position; the place found becomes the selected index,
  // 3 for the fourth card.
  const auto at = std::find_if(shown.begin(), shown.end(), [&](const QuickPasteItemSnapshot& card) {
    return card.id == itemID;
  });
  if (at == shown.end()) return false;
  // The preview shows the selected card: the menu's card becomes it, as a click would make it.
  model_.quickPaste().selectedIndex.set(at - shown.begin());
  QuickPastePreviewWindow* preview = browser_->previewWindow();
  // Toggling a preview that already shows this item would close it, so that case is left out.
  // Tested after the selection has moved, because an open preview follows it.
  const bool alreadyShown = preview && preview->isVisible() && preview->previewedItemID() == itemID;
  if (!alreadyShown) browser_->togglePreview([this] { hidePreviews(); });
  // The item shows once it is read; an edit begins then.
  if (browser_->isPreviewPending(itemID)) {
    // Not shown yet, so the edit is left with the browser until the item arrives.
    if (command == QuickPasteCardMenuCommand::Edit) browser_->editWhenShown(itemID);
    return true;
  }
  preview = browser_->previewWindow();
  // Checks what really came up: a preview that is closed or shows another item counts as failure.
  if (!preview || !preview->isVisible() || preview->previewedItemID() != itemID) return false;
  if (command == QuickPasteCardMenuCommand::Edit) preview->enterEditMode();
  return true;
}

// Shows the link as a code over the panel and says whether it could. No panel gives a quiet false,
// an invalid link an error toast and false.
bool QuickPastePanelAssembly::presentQRCode(const QUrl& link) {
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

// Changes this one field and leaves the rest of the state as it is; an empty value takes the code
// away. Without a panel the value is not kept for later.
void QuickPastePanelAssembly::setQRCodeURL(const std::optional<QUrl>& url) {
  QuickPastePanelView* panelView = view();
  if (!panelView) return;
  QuickPastePanelViewState state = panelView->state();
  state.qrCodeURL = url;
  panelView->setState(state);
}

} // namespace olvu
