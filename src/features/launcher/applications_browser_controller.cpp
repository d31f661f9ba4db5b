/*
 * Connects the applications browser's view to a search text and sort order held in a state object,
 * the owner's or one made here. Typing and order choices only write to that state; its observers
 * then call `refresh`, which rebuilds the whole content from the source's callbacks and hands it
 * to the view.
 */
#include "features/launcher/applications_browser_controller.h"

#include "foundation/clock.h"
#include "search/applications_browser_state.h"

#include <QTimeZone>

namespace olvu {

// `state_` binds to `*ownState_` when no state is passed, so `ownState_` must be declared before
// it in the class.
ApplicationsBrowserController::ApplicationsBrowserController(Source source, Clock& clock,
                                                             ApplicationsBrowserState* state,
                                                             QObject* parent)
    : QObject(parent), source_(std::move(source)), clock_(clock),
      ownState_(state ? nullptr : std::make_unique<ApplicationsBrowserState>()),
      state_(state ? *state : *ownState_), view_(new ApplicationsBrowserView) {
  view_->onSearchTextChanged = [this](const QString& text) { setSearchText(text); };
  view_->onOrderChosen = [this](Order order) { setOrder(order); };
  view_->onCycleOrder = [this](bool reverse) { cycleOrder(reverse); };
  view_->onOpen = [this](const InstalledApplicationBrowserEntry& row) {
    if (source_.open) source_.open(row);
  };
  view_->onClose = [this] {
    if (source_.close) source_.close();
  };
  state_.searchText.observe(this, [this] { refresh(); });
  // `shown` remembers the last order between calls, so a notice that brings the same order does
  // not empty the list and lose the selection.
  state_.sort.observe(this, [this, shown = state_.sort()]() mutable {
    if (state_.sort() == shown) return;
    shown = state_.sort();
    // The selection is the previous order's; the new one starts at its top.
    if (!view_) return;
    ApplicationsBrowserView::Content cleared = view_->content();
    // The view gets an empty list first, so no row of the old order is left to carry the selection
    // into the new one.
    cleared.rows.clear();
    view_->setContent(cleared, {});
    refresh();
  });
}

ApplicationsBrowserController::~ApplicationsBrowserController() {
  // The view goes with its window when the owner placed it in one.
  if (view_ && !view_->parent()) delete view_;
}

const QString& ApplicationsBrowserController::searchText() const {
  return state_.searchText();
}

ApplicationsBrowserController::Order ApplicationsBrowserController::order() const {
  return state_.sort();
}

void ApplicationsBrowserController::setSearchText(const QString& text) {
  state_.searchText.set(text);
}

void ApplicationsBrowserController::setOrder(Order order) {
  state_.setSort(order);
}

void ApplicationsBrowserController::cycleOrder(bool reverse) {
  setOrder(ApplicationsBrowserState::cycled(state_.sort(), reverse));
}

void ApplicationsBrowserController::reset() {
  state_.clearSearchAndSelection();
}

void ApplicationsBrowserController::refresh() {
  if (!view_) return;
  const auto catalog = source_.catalog ? source_.catalog() : nullptr;
  const ApplicationBrowserRows::Switches switches =
      source_.switches ? source_.switches() : ApplicationBrowserRows::Switches{};
  // One clock reading serves both `today` and the rows, so they agree on the day even when
  // midnight passes during the refresh.
  const QDateTime now = clock_.now();
  ApplicationsBrowserView::Content content;
  content.searchText = state_.searchText();
  content.order = state_.sort();
  content.showTodaySection = switches.showTodayInstalledSection;
  content.isLoading = source_.isLoading && source_.isLoading();
  content.today = CalendarDay::of(now, QTimeZone::systemTimeZone());
  // Without a catalogue the rows stay empty, but the search text, order and loading flag still
  // reach the view.
  if (catalog) {
    content.rows = ApplicationBrowserRows::visibleApplications(
        *catalog, source_.rows ? source_.rows() : ApplicationBrowserRows::Sources{},
        state_.searchText(), switches, state_.sort(), now);
  }
  view_->setContent(std::move(content), source_.cachedIcon);
}

} // namespace olvu
