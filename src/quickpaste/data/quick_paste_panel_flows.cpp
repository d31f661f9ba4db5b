/*
 * Takes the panel up and down and keeps the shared flow state, the loaded cards and the
 * neighbouring windows in step with it. A show resets the search, fills the first page from the
 * prefetch or the store, shows the window and leaves the pet, sound and prompts until after the
 * first frame. A hide resets the same state, starts a prefetch for the next show and queues a last
 * step that detaches the pet and returns the focus. A counter, renewed by presentations and hides,
 * tells that queued step whether it is still current. Callbacks and siblings in the context are
 * mostly optional, hence the tests before they are used.
 */
#include "quickpaste/data/quick_paste_panel_flows.h"

#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_loaded_items.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/quick_paste_toggle_rule.h"

#include <QPointer>

namespace olvu {

namespace {

constexpr double kPanelWidthWithoutScreen = 1320.0;
constexpr double kMinimumPanelWidth = 960.0;
constexpr qint64 kFirstPageLimit = 30;

// Reasons after which the user is not sent back to the application they came from: another
// Olvu window takes over, or the application is going away.
bool keepsFocusAfterHide(const QString& reason) {
  // The prefix covers every reason built by performQuickPasteToolbarAction, so a new tool needs no
  // entry here.
  return reason.startsWith(QLatin1String("toolbar-")) ||
         reason == QLatin1String("screenshot-ocr-result") ||
         reason == QLatin1String("application-reset") || reason == QLatin1String("open-settings");
}

} // namespace

// A 1920-point visible width gives 1920 * 0.94 - 24 = 1780.8. A 1000-point one gives 916 and is
// raised to 960, so on displays narrower than about 1021 points the panel is wider than the
// visible frame less its 6 %.
double quickPastePanelWidth(const std::optional<DisplayInfo>& screen) {
  if (!screen) return kPanelWidthWithoutScreen;
  const double width = screen->visibleFrame.width() * 0.94 - 24.0;
  return width <= kMinimumPanelWidth ? kMinimumPanelWidth : width;
}

// Out-of-range settings are clamped rather than refused: 50 gives 0.5, 150 gives 1.0 and -5 gives
// 0.0.
float quickPasteShowupSoundVolume(qint64 setting) {
  return std::clamp(float(setting) / 100.0f, 0.0f, 1.0f);
}

// The three helpers call each other through lambdas that capture `this` and read the member
// pointers only when run. The first lambda set names fullscreenBrowser_ before it exists, so
// QuickPasteLoadedItems must not call its reset callback from its own constructor.
QuickPastePanelFlows::QuickPastePanelFlows(QuickPastePanelFlowContext& context, QObject* parent)
    : QObject(parent), context_(context) {
  loadedItems_ = std::make_unique<QuickPasteLoadedItems>(
      context_, [this] { return isPanelUp(); },
      [this] { fullscreenBrowser_->resetQuickPasteFullscreenBrowserPagination(); });
  fullscreenBrowser_ = std::make_unique<QuickPasteFullscreenBrowserFlow>(
      context_, [this] { loadedItems_->cancelRelease(); }, [this] { showQuickPastePanel(); });
  searchModes_ = std::make_unique<QuickPasteSearchModeSwitch>(context_);
  // The browser's pages are among the loaded lists: once it closed they go as after a hide
  // (a release already pending, the panel's, keeps its time).
  context_.state.fullscreenBrowserVisible.observe(this, [this, wasVisible = false]() mutable {
    // The lambda carries the previous value in wasVisible, so only a change from visible to hidden
    // counts; a repeated false schedules nothing.
    const bool visible = context_.state.fullscreenBrowserVisible();
    const bool closed = wasVisible && !visible;
    wasVisible = visible;
    if (closed && !loadedItems_->isReleasePending())
      loadedItems_->scheduleLoadedClipboardItemsReleaseIfIdle(kReleaseAfterHide);
  });
}

QuickPastePanelFlows::~QuickPastePanelFlows() = default;

bool QuickPastePanelFlows::isPanelUp() const {
  // Both the callback and the panel it returns may be missing, and either counts as down. So does
  // a window that is still visible but already logically hidden.
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  return panel && panel->isVisible() && !panel->isLogicallyHidden();
}

// Dereferences the panel without a test, so call it only after isPanelUp() returned true. An empty
// frame counts as off screen. With no display known the answer is false, since nothing can be
// compared. Any overlap with one display is enough to count as on screen.
bool QuickPastePanelFlows::isPanelOffScreen() const {
  const QRectF frame = context_.panel()->frame();
  if (frame.isEmpty()) return true;
  const QList<DisplayInfo> displays =
      context_.displays ? context_.displays() : QList<DisplayInfo>();
  if (displays.isEmpty()) return false;
  return std::none_of(displays.begin(), displays.end(),
                      [&](const DisplayInfo& display) { return display.frame.intersects(frame); });
}

void QuickPastePanelFlows::raisePanel() {
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  if (!panel) return;
  // The level is set even on a hidden panel, so it is in place for the next show; orderFront is
  // kept for a visible one so that raising never brings a hidden panel up.
  panel->setLevel(QuickPasteWindowLevel::Above);
  if (panel->isVisible()) panel->orderFront();
}

void QuickPastePanelFlows::returnKeyboardToPanel() {
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  if (!panel || !isPanelUp() || !panel->windowId()) return;
  context_.workspace.activateWindow(panel->windowId());
}

void QuickPastePanelFlows::toggleQuickPastePanel(quint32 pressServerTime) {
  QuickPastePanelController* panel = context_.setupPanelIfNeeded();
  if (!panel) return;
  // isPanelUp() must come first, as it guards the panel pointer that isPanelOffScreen() uses. This
  // branch skips the grace rule and leaves lastShow_ alone: the panel is merely shown again, with
  // its search and selection kept.
  if (isPanelUp() && isPanelOffScreen()) {
    panel->show(QSizeF(context_.flow.quickPastePanelWidth(), context_.panelWindowHeight()));
    Q_EMIT context_.flow.focusRequested();
    return;
  }
  // The moment is taken before any show or hide work, so the time that work takes does not count
  // towards the graces.
  const InputMoment press{context_.clock.monotonic(), pressServerTime};
  switch (decideQuickPasteToggle(isPanelUp(), press, lastShow_, lastHide_)) {
  case QuickPasteToggle::Show:
    // The panel comes up in the browser's place, as a show does: over an open browser it
    // would hold the keyboard with only the browser's keys.
    if (context_.state.fullscreenBrowserVisible())
      fullscreenBrowser_->hideQuickPasteFullscreenBrowser(true);
    presentQuickPastePanel(pressServerTime);
    break;
  case QuickPasteToggle::Hide:
    hideQuickPastePanel(QStringLiteral("toggle-while-visible"), pressServerTime);
    break;
  case QuickPasteToggle::Ignore:
    break;
  }
}

// Unlike the toggle, this asks no grace rule, so a call right after a hide still brings the panel
// up. The browser and the recent-applications drawer are closed first in both cases. A panel
// already up keeps its search text, selection and cards; only a panel that was down goes through
// the full presentation.
void QuickPastePanelFlows::showQuickPastePanel() {
  QuickPastePanelController* panel = context_.setupPanelIfNeeded();
  raisePanel();
  if (context_.state.fullscreenBrowserVisible())
    fullscreenBrowser_->hideQuickPasteFullscreenBrowser(true);
  if (auto* views = context_.sibling<QuickPastePanelViews>()) views->hideRecentAppsDrawer(false);
  context_.flow.isQuickPasteRecentApplicationsStripVisible.set(false);
  if (isPanelUp()) {
    panel->show(std::nullopt);
    Q_EMIT context_.flow.focusRequested();
    // The window manager gives the keyboard on request only (_NET_ACTIVE_WINDOW).
    if (panel->windowId()) context_.workspace.activateWindow(panel->windowId());
    return;
  }
  presentQuickPastePanel();
  // The panel may be null here: presentQuickPastePanel() then returned without doing anything.
  if (panel && panel->windowId()) context_.workspace.activateWindow(panel->windowId());
}

void QuickPastePanelFlows::showQuickPastePanelForSettingsPreview() {
  QuickPastePanelController* panel = context_.setupPanelIfNeeded();
  if (!panel) return;
  QuickPastePanelFlowState& flow = context_.flow;
  // An open panel keeps its search, selection and width, so repeated changes in the settings do
  // not reset what the user is looking at.
  if (!isPanelUp()) {
    flow.searchText.set(QString());
    context_.state.selectedIndex.set(0);
    if (context_.refreshLastExternalFrontmostApplication)
      context_.refreshLastExternalFrontmostApplication();
    flow.quickPastePanelWidth.set(quickPastePanelWidth(
        context_.presentationScreen ? context_.presentationScreen() : std::nullopt));
    loadFirstPage();
  }
  // The grace is renewed on each call, even when the panel is already up, and is set before show()
  // so that there is no moment in which the panel could be dismissed.
  panel->setSuppressDismissUntil(
      context_.clock.now().addMSecs(kSettingsPreviewDismissGrace.count()));
  panel->show(QSizeF(flow.quickPastePanelWidth(), context_.panelWindowHeight()));
  // Read back from the panel instead of set to true, so the state follows what the window really
  // did.
  context_.state.panelShown.set(isPanelUp());
  Q_EMIT flow.focusRequested();
}

// The order matters. Pending hide and release work is called off first, then the search state is
// reset, then the width and first page are set, and only then is the window shown, so it opens
// with its cards in place.
void QuickPastePanelFlows::presentQuickPastePanel(quint32 pressServerTime) {
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  if (!panel) return;
  QuickPastePanelFlowState& flow = context_.flow;
  if (auto* files = context_.sibling<QuickPasteImageFiles>()) files->runDailyCleanupIfNeeded();
  // Makes a hide step still in the queue stale; otherwise it could detach the pet and send the
  // focus away from the panel now opening.
  ++hideFinalizationToken_;
  if (auto* views = context_.sibling<QuickPastePanelViews>()) views->clearPasteActionGate();
  raisePanel();
  // A release left over from the last hide could otherwise drop the lists that loadFirstPage() is
  // about to fill.
  loadedItems_->cancelRelease();
  // Set before the mode changes, so the reset to the default mode is not animated.
  // showQuickPastePanelWindow() asks searchModes_ to lift it after the show.
  flow.suppressQuickPasteSearchModeLayoutAnimation.set(true);
  flow.searchText.set(QString());
  flow.quickPasteSearchMode.set(searchModes_->defaultQuickPasteSearchMode());
  context_.state.selectedIndex.set(0);
  if (context_.pasteShortcutUsesSpace && context_.pasteShortcutUsesSpace())
    flow.suppressSpacePreviewToggleUntilKeyUp.set(true);
  flow.quickPastePanelWidth.set(quickPastePanelWidth(
      context_.presentationScreen ? context_.presentationScreen() : std::nullopt));
  loadFirstPage();
  showQuickPastePanelWindow(pressServerTime);
  // The list is copied now and preloaded from the event queue, so the preload does not delay the
  // show and works on these cards even if the displayed list changes meanwhile.
  const QList<QuickPasteItemSnapshot> shown = context_.state.displayedItems();
  QPointer<QuickPastePanelFlows> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, shown] {
        if (self && self->context_.preloadCards) self->context_.preloadCards(shown);
      },
      Qt::QueuedConnection);
}

// Fills the list state for an empty query and the default filter, and blocks until the store
// answers when there is no prefetch.
void QuickPastePanelFlows::loadFirstPage() {
  QuickPasteState& state = context_.state;
  QList<QuickPasteItemSnapshot> items;
  qint64 nextOffset = 0;
  bool hasMore = false;
  const QuickPasteCategoryFilter filter = QuickPasteCategoryFilter::defaultValue();
  if (loadedItems_->hasPrefetchedQuickPasteItems()) {
    const QList<QuickPasteItemSnapshot>& prefetched = loadedItems_->prefetchedQuickPasteItems();
    state.displayedItems.set({});
    // With 45 prefetched items, 30 are shown, the next offset is 30 and hasMore is true. With
    // exactly 30, hasMore is false.
    items = prefetched.first(std::min<qsizetype>(prefetched.size(), kFirstPageLimit));
    nextOffset = items.size();
    hasMore = prefetched.size() > kFirstPageLimit;
  } else {
    // A prefetch without a result yet is dropped, as the page is read directly here.
    loadedItems_->cancelPrefetch();
    state.quickPasteIsLoading.set(true);
    const QuickPasteSnapshotPage page =
        context_.snapshots.listPage ? context_.snapshots.listPage(filter, 0, kFirstPageLimit)
                                    : QuickPasteSnapshotPage::empty();
    items = page.items;
    // The offset is the page's matchedCount, not the number of items, so the two need not be
    // equal.
    nextOffset = page.matchedCount;
    hasMore = page.hasMore;
  }
  state.quickPasteCurrentQuery.set(QString());
  state.quickPasteCurrentFilter.set(filter);
  state.quickPasteSourceItems.set(items);
  state.displayedItems.set(items);
  state.quickPasteDisplayCount.set(items.size());
  state.quickPasteFetchOffset.set(nextOffset);
  state.quickPasteHasMore.set(hasMore);
  // Cleared last, once the items, offset and hasMore flag all describe the same page.
  state.quickPasteIsLoading.set(false);
}

// Needs an existing panel; presentQuickPastePanel() has checked for it.
void QuickPastePanelFlows::showQuickPastePanelWindow(quint32 pressServerTime) {
  QuickPastePanelController* panel = context_.panel();
  const InputMoment shown{context_.clock.monotonic(), pressServerTime};
  // The summoning click must not count as an outside click.
  panel->setSuppressDismissUntil(context_.clock.now().addMSecs(kQuickPasteHideAfterShow.count()));
  panel->show(QSizeF(context_.flow.quickPastePanelWidth(), context_.panelWindowHeight()));
  context_.state.panelShown.set(isPanelUp());
  lastShow_ = shown;
  Q_EMIT context_.flow.focusRequested();
  searchModes_->releaseQuickPasteSearchModeLayoutAnimationSuppression();
  // The pet's perch, the sound and the prompts follow the panel's first frame.
  panel->afterFirstFrame(this, [this] { afterShow(); });
}

void QuickPastePanelFlows::afterShow() {
  // The panel can go down before its first frame arrives; the pet, sound and prompt are then
  // skipped.
  if (!isPanelUp()) return;
  if (context_.refreshLastExternalFrontmostApplication)
    context_.refreshLastExternalFrontmostApplication();
  QuickPastePetPerch* pet = context_.sibling<QuickPastePetPerch>();
  if (isPanelUp() && pet) {
    QuickPastePanelController& panel = *context_.panel();
    pet->setAnchorHeight(context_.panelWindowHeight());
    if (pet->isAttached()) pet->scheduleAttachedPositionRefreshes();
    pet->attach(panel, panel.screen());
  }
  if (auto* sound = context_.sibling<QuickPasteShowupSound>()) sound->play();
  if (auto* prompt = context_.sibling<QuickPasteLaunchAtLoginPrompt>()) prompt->scheduleIfNeeded();
}

void QuickPastePanelFlows::hideQuickPastePanel(const QString& reason, quint32 pressServerTime) {
  QuickPastePanelFlowState& flow = context_.flow;
  flow.forcesQuickPasteActiveAppearanceForSettingsPreview.set(false);
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  // Only a hide of a panel that was up is recorded, so a redundant hide does not start the grace
  // that holds back the next show.
  if (isPanelUp()) lastHide_ = InputMoment{context_.clock.monotonic(), pressServerTime};
  // Taken before the window goes, because the queued step needs the display for the pet after the
  // panel is down.
  std::optional<DisplayInfo> screen = panel ? panel->screen() : std::nullopt;
  if (!screen && context_.presentationScreen) screen = context_.presentationScreen();
  if (auto* prompt = context_.sibling<QuickPasteLaunchAtLoginPrompt>()) prompt->cancel();
  flow.isQuickPasteRecentAppsEditing.set(false);
  fullscreenBrowser_->hideQuickPasteFullscreenBrowser(false);
  if (auto* views = context_.sibling<QuickPastePanelViews>()) views->hideRecentAppsDrawer(false);
  flow.isQuickPasteRecentApplicationsStripVisible.set(false);
  if (QuickPasteImagePreviewPanelController* preview =
          context_.imagePreview ? context_.imagePreview() : nullptr)
    preview->hide();
  if (panel) {
    if (reason == QLatin1String("open-settings")) {
      panel->hideAndOrderOutImmediately();
    } else {
      // The monitors go before the fade starts, so the fading window no longer takes keys or
      // outside clicks through them.
      panel->removeKeyMonitor();
      panel->removeMouseMonitors();
      panel->hideMountedWindow(panel->panelIdentifier());
    }
  }
  context_.state.panelShown.set(false);
  // The step queued below keeps this number. If the hide makes it 5, a later presentation or hide
  // makes it 6 and the step for 5 does nothing.
  const quint64 token = ++hideFinalizationToken_;
  if (auto* pet = context_.sibling<QuickPastePetPerch>()) pet->hideForDeferredDetach();

  flow.searchText.set(QString());
  flow.quickPasteInlineSearchOverlayDismissed.set(false);
  flow.isQuickPasteInlineSearchOverlayVisible.set(false);
  flow.quickPasteSearchMode.set(searchModes_->defaultQuickPasteSearchMode());
  flow.quickPasteUnlockErrorMessage.set(std::nullopt);
  flow.quickPasteShowsQuitConfirmation.set(false);
  flow.isQuickPasteCustomCategoryEditorVisible.set(false);
  Q_EMIT flow.inlineSearchResetRequested();
  if (auto* files = context_.sibling<QuickPasteImageFiles>()) files->cancelPending();

  // The prefetch serves the next loadFirstPage(), while the lists now loaded are released after
  // two seconds if nothing uses them by then.
  loadedItems_->prefetchQuickPasteItemsInBackground();
  loadedItems_->scheduleLoadedClipboardItemsReleaseIfIdle(kReleaseAfterHide);

  QPointer<QuickPastePanelFlows> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, token, screen, reason] {
        // A show or another hide in the same turn renewed the token: this step is stale.
        if (!self || token != self->hideFinalizationToken_ || self->isPanelUp()) return;
        if (auto* pet = self->context_.sibling<QuickPastePetPerch>()) pet->detach(screen);
        // keepFocusAfterPendingHide() stores the current token, so only that one hide keeps the
        // focus; the next has a new token and restores it as usual. The pet is detached either
        // way.
        if (token != self->focusKeptAfterHideToken_)
          self->restoreExternalApplicationFocusAfterQuickPasteHide(reason);
      },
      Qt::QueuedConnection);
}

void QuickPastePanelFlows::restoreExternalApplicationFocusAfterQuickPasteHide(
    const QString& reason) {
  if (keepsFocusAfterHide(reason)) return;
  // A permission window or guide on screen needs the focus more than the earlier application does.
  if (const auto* permissions = context_.sibling<QuickPastePermissionWindows>())
    if (permissions->isPasteAutomationPermissionWindowOpen() ||
        permissions->isPermissionGuideOverlayShown())
      return;
  const std::optional<qint64> pid = context_.lastExternalFrontmostProcessID
                                        ? context_.lastExternalFrontmostProcessID()
                                        : std::nullopt;
  if (!pid) return;
  const QList<RunningApplication> running = context_.workspace.runningApplications();
  const auto target = std::find_if(running.begin(), running.end(), [&](const auto& application) {
    return application.processId == *pid;
  });
  // The process may have ended since it was noted, and Olvu itself is no target; in both cases the
  // focus stays where it is.
  if (target == running.end() || target->bundleId() == context_.ownBundleId) return;
  // Only to a window still shown: one minimised while the panel was up stays minimised.
  context_.workspace.returnFocusTo(*target);
}

void QuickPastePanelFlows::toggleQuickPastePinnedDisplay() {
  QuickPastePanelFlowState& flow = context_.flow;
  flow.isQuickPastePinnedDisplay.set(!flow.isQuickPastePinnedDisplay());
  raisePanel();
}

void QuickPastePanelFlows::handleQuickPastePanelFrameDidChange(
    const std::optional<DisplayInfo>& screen, const QRectF& frame) {
  QuickPastePetPerch* pet = context_.sibling<QuickPastePetPerch>();
  if (!pet) return;
  pet->setAnchorHeight(context_.panelWindowHeight());
  if (pet->isAttached()) pet->scheduleAttachedPositionRefreshes();
  if (!isPanelUp()) return;
  // The caller's display wins and the panel's own is the fallback; the panel exists here because
  // isPanelUp() was true.
  pet->refreshAttachment(screen ? screen : context_.panel()->screen(), frame);
}

// Dismiss requests pass through this filter, while direct calls to hideQuickPastePanel() do not,
// so a toggle also closes a pinned panel.
void QuickPastePanelFlows::handlePanelDismissRequest(const QString& reason) {
  const bool lockArmed = context_.lockArmed && context_.lockArmed();
  if (quickPastePanelIgnoresDismissal(context_.state.fullscreenBrowserVisible(),
                                      context_.flow.isQuickPastePinnedDisplay(), lockArmed, reason))
    return;
  hideQuickPastePanel(reason);
}

void QuickPastePanelFlows::performQuickPasteToolbarAction(QuickPasteToolbarAction action) {
  // Must be read before the hide, which makes isPanelUp() false, or the delay below would never be
  // chosen.
  const bool wasUp = isPanelUp();
  hideQuickPastePanel(QStringLiteral("toolbar-") + toRaw(action));
  auto open = [this, action] {
    switch (action) {
    case QuickPasteToolbarAction::FullscreenBrowser:
      fullscreenBrowser_->showQuickPasteFullscreenBrowser();
      break;
    case QuickPasteToolbarAction::Stack:
      if (auto* stack = context_.sibling<QuickPasteStackPanel>()) stack->show();
      break;
    case QuickPasteToolbarAction::Screenshot:
      if (auto* screenshots = context_.sibling<QuickPasteScreenshots>())
        screenshots->startCapture();
      break;
    case QuickPasteToolbarAction::Calculator:
      if (auto* calculator = context_.sibling<QuickPasteCalculator>()) calculator->showWindow();
      break;
    // Nothing is opened for this action here; its only effect in this method is the hide.
    case QuickPasteToolbarAction::PauseRecording:
      break;
    }
  };
  // The panel's fade and the next tool's window would otherwise overlap.
  if (wasUp)
    DelayedCall::schedule(context_.clock, this, kToolAfterHide, open);
  else
    QMetaObject::invokeMethod(this, open, Qt::QueuedConnection);
}

void QuickPastePanelFlows::confirmQuickPasteQuit() {
  context_.flow.quickPasteShowsQuitConfirmation.set(false);
  if (auto* shell = context_.sibling<QuickPasteApplicationShell>())
    shell->terminateWithoutRelaunch();
}

} // namespace olvu
