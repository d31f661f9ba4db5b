#include "quickpaste/searchbar/quick_paste_search_controller.h"

#include "foundation/clock.h"
#include "foundation/text/trimming.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/searchbar/inline_search_overlay_metrics.h"
#include "quickpaste/searchbar/quick_paste_search_services.h"

#include <QMetaObject>

#include <algorithm>

namespace olvu {

using namespace std::chrono_literals;
using Mode = QuickPasteSearchMode;

QuickPasteSearchController::QuickPasteSearchController(Clock& clock,
                                                       QuickPastePanelFlowState& state,
                                                       QuickPasteSearchServices& services,
                                                       QObject* parent)
    : QObject(parent), clock_(clock), state_(state), services_(services),
      activity_(clock, [this](Mode mode, const QString& query, bool reset) {
        perform(mode, query, reset);
      }) {
  keyInputPendingReset_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    // A key that left the field empty and composed nothing brings the launcher back.
    const bool composing = compositionProbe_ && compositionProbe_();
    if (trimmedQuery().isEmpty() && !composing && keyInputPending_) {
      keyInputPending_ = false;
      Q_EMIT stateChanged();
    }
  });
  connect(&state_.searchText, &PublishedSignal::changed, this,
          &QuickPasteSearchController::searchTextChanged);
  // The panel hid or the mode changed with text typed: the inline results go, and a file
  // search still at work stops rather than run on for a list nobody sees.
  connect(&state_, &QuickPastePanelFlowState::inlineSearchResetRequested, this, [this] {
    services_.cancelFileSearch();
    preservedFile_.reset();
    preservedApp_.reset();
    // A hidden panel also drops the query still waiting for the pause: it would reload the
    // cards or search files for nobody, and the next showing starts from the first page.
    if (panelShown_ && !panelShown_()) {
      activity_.reset();
      keyInputPendingReset_->stop();
      keyInputPending_ = false;
    }
    Q_EMIT stateChanged();
  });
  connect(&state_.quickPasteSearchMode, &PublishedSignal::changed, this, [this] {
    fileSearchPick_ = InlineFileSearchPick::Names;
    Q_EMIT stateChanged();
  });
}

QuickPasteSearchController::~QuickPasteSearchController() = default;

Mode QuickPasteSearchController::mode() const {
  return state_.quickPasteSearchMode();
}

QString QuickPasteSearchController::trimmedQuery() const {
  return text::trimmedWhitespaceAndNewlines(state_.searchText());
}

QString QuickPasteSearchController::clipboardSearchQuery() const {
  return mode() == Mode::Clipboard ? activity_.committedQuery() : QString();
}

bool QuickPasteSearchController::isDebouncePending() const {
  return mode() != Mode::Application && activity_.isDebouncePending(trimmedQuery());
}

bool QuickPasteSearchController::isFileSearchLoading() const {
  return mode() == Mode::File &&
         activity_.isFileSearchLoading(trimmedQuery(), services_.isFileSearching());
}

bool QuickPasteSearchController::shouldSuppressRecentApplicationsStripLauncher() const {
  return !trimmedQuery().isEmpty() || composing_ || keyInputPending_;
}

void QuickPasteSearchController::searchTextChanged() {
  scheduleSearchCompositionStateRefresh();
  state_.quickPasteInlineSearchOverlayDismissed.set(false);
  scheduleSearchActivity();
}

void QuickPasteSearchController::scheduleSearchActivity() {
  const QString query = trimmedQuery();
  switch (mode()) {
  case Mode::File:
    break;
  case Mode::Application: {
    // The results keep their height while the next ones are found.
    const auto body = overlayBodyHeight_ ? overlayBodyHeight_() : std::nullopt;
    preservedApp_ = !query.isEmpty() && body
                        ? std::optional(std::max(*body, InlineSearchOverlay::kLoadingStateHeight))
                        : std::nullopt;
    services_.cancelFileSearch();
    break;
  }
  case Mode::Clipboard:
    services_.cancelFileSearch();
    preservedApp_.reset();
    break;
  }
  activity_.schedule(query, mode(), services_.fileResultCount());
  Q_EMIT stateChanged();
}

void QuickPasteSearchController::perform(Mode mode, const QString& query, bool resetSelection) {
  switch (mode) {
  case Mode::Clipboard:
    services_.cancelFileSearch();
    requestQuickPasteReload(resetSelection);
    break;
  case Mode::File:
    requestQuickPasteReload(false);
    performInlineFileSearch();
    break;
  case Mode::Application:
    services_.cancelFileSearch();
    requestQuickPasteReload(false);
    if (services_.updateInlineApplicationResults(query, InlineSearchOverlay::kMaxVisibleRows) ==
            0 &&
        !query.isEmpty())
      services_.refreshInstalledApplications(query);
    break;
  }
  Q_EMIT stateChanged();
}

void QuickPasteSearchController::requestQuickPasteReload(bool resetSelection) {
  services_.reloadQuickPasteItems(clipboardSearchQuery(), resetSelection);
}

void QuickPasteSearchController::performInlineFileSearch() {
  const QString query = activity_.committedQuery();
  if (query.isEmpty()) {
    services_.cancelFileSearch();
    activity_.reset();
    return;
  }
  services_.searchFiles(query, fileSearchPick_);
  // From here the service's own searching flag carries the loading line.
  activity_.fileSearchStarted();
}

void QuickPasteSearchController::fileSearchScopeChanged(FileSearchScopeChange change) {
  // Without a committed query no file results show: the next search resolves the roots anew.
  if (mode() != Mode::File || activity_.committedQuery().isEmpty()) return;
  const bool again =
      change == FileSearchScopeChange::Folders ? !isDebouncePending() : !trimmedQuery().isEmpty();
  if (again) perform(Mode::File, activity_.committedQuery(), false);
}

void QuickPasteSearchController::clearSearchText() {
  if (state_.isQuickPasteRecentApplicationsStripVisible()) services_.hideRecentApplicationsStrip();
  keyInputPendingReset_->stop();
  keyInputPending_ = false;
  activity_.reset();
  preservedFile_.reset();
  preservedApp_.reset();
  state_.searchText.set(QString());
  scheduleSearchCompositionStateRefresh();
  perform(mode(), QString(), false);
}

void QuickPasteSearchController::resetForShowing() {
  const bool changes = keyInputPending_ || preservedApp_ || !activity_.committedQuery().isEmpty() ||
                       activity_.loadingRowCount() != 1 || activity_.isFileSearchPending();
  keyInputPendingReset_->stop();
  keyInputPending_ = false;
  activity_.reset();
  preservedApp_.reset();
  // Views redraw from this state: a showing that finds it clear leaves them be.
  if (changes) Q_EMIT stateChanged();
}

void QuickPasteSearchController::handleSearchInputMonitoringEvent(InputEvent event) {
  switch (event) {
  case InputEvent::MousePress:
    keyInputPendingReset_->stop();
    keyInputPending_ = false;
    break;
  case InputEvent::KeyPress:
  case InputEvent::InputMethod:
    // Keys an input method consumes never arrive as key presses: its events count as one.
    if (!searchFocused_) break;
    keyInputPending_ = true;
    scheduleSearchKeyInputPendingReset();
    if (mode() == Mode::Application && services_.isRecentApplicationsStripShown())
      services_.hideRecentApplicationsStrip();
    break;
  }
  scheduleSearchCompositionStateRefresh();
  Q_EMIT stateChanged();
}

void QuickPasteSearchController::scheduleSearchKeyInputPendingReset() {
  keyInputPendingReset_->start(90ms);
}

void QuickPasteSearchController::scheduleSearchCompositionStateRefresh() {
  // The input method applies an event after the panel saw it: read one turn later.
  if (compositionRefreshQueued_) return;
  compositionRefreshQueued_ = true;
  QMetaObject::invokeMethod(this, &QuickPasteSearchController::refreshComposition,
                            Qt::QueuedConnection);
}

void QuickPasteSearchController::refreshComposition() {
  compositionRefreshQueued_ = false;
  const bool composing = searchFocused_ && compositionProbe_ && compositionProbe_();
  if (composing == composing_) return;
  composing_ = composing;
  Q_EMIT stateChanged();
}

void QuickPasteSearchController::commitPendingSearchModeSwitchIfNeeded() {
  const auto pending =
      state_.pendingQuickPasteSearchModeSwitchAfterRecentApplicationsStripDismissal();
  if (!pending || services_.isRecentApplicationsStripShown()) return;
  // One turn later, so the update that hid the strip is done; a replaced or withdrawn
  // switch does not run.
  QMetaObject::invokeMethod(
      this,
      [this, p = *pending] {
        const auto now =
            state_.pendingQuickPasteSearchModeSwitchAfterRecentApplicationsStripDismissal();
        if (!now || *now != p || services_.isRecentApplicationsStripShown()) return;
        state_.pendingQuickPasteSearchModeSwitchAfterRecentApplicationsStripDismissal.set(
            std::nullopt);
        services_.performSearchModeSwitch(p);
      },
      Qt::QueuedConnection);
}

void QuickPasteSearchController::chooseFileSearchPick(InlineFileSearchPick pick) {
  if (pick == fileSearchPick_) return;
  fileSearchPick_ = pick;
  if (mode() != Mode::File) return;
  const QString query = trimmedQuery();
  if (query.isEmpty())
    preservedFile_.reset();
  else
    preserveFileLoadingBodyHeight();
  activity_.switchFileSearchKind(query);
  if (query.isEmpty()) services_.cancelFileSearch();
  Q_EMIT stateChanged();
}

void QuickPasteSearchController::preserveFileLoadingBodyHeight() {
  const auto body = overlayBodyHeight_ ? overlayBodyHeight_() : std::nullopt;
  preservedFile_ = body ? std::optional(std::max(*body, InlineSearchOverlay::kLoadingStateHeight))
                        : std::nullopt;
}

} // namespace olvu
