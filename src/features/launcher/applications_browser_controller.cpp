#include "features/launcher/applications_browser_controller.h"

#include "foundation/clock.h"

#include <QTimeZone>

#include <array>

namespace olvu {

namespace {

constexpr std::array kCycle{QuickPasteApplicationSortOption::RecentUsage,
                            QuickPasteApplicationSortOption::Alphabetical,
                            QuickPasteApplicationSortOption::UsageFrequency};

} // namespace

ApplicationsBrowserController::ApplicationsBrowserController(Source source, Clock& clock,
                                                             QObject* parent)
    : QObject(parent), source_(std::move(source)), clock_(clock),
      view_(new ApplicationsBrowserView) {
  view_->onSearchTextChanged = [this](const QString& text) { setSearchText(text); };
  view_->onOrderChosen = [this](Order order) { setOrder(order); };
  view_->onCycleOrder = [this](bool reverse) { cycleOrder(reverse); };
  view_->onOpen = [this](const InstalledApplicationBrowserEntry& row) {
    if (source_.open) source_.open(row);
  };
  view_->onClose = [this] {
    if (source_.close) source_.close();
  };
  refresh();
}

ApplicationsBrowserController::~ApplicationsBrowserController() {
  // The view goes with its window when the owner placed it in one.
  if (view_ && !view_->parent()) delete view_;
}

void ApplicationsBrowserController::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  refresh();
}

void ApplicationsBrowserController::setOrder(Order order) {
  if (order == order_) return;
  order_ = order;
  // The selection is the previous order's; the new one starts at its top.
  ApplicationsBrowserView::Content cleared = view_->content();
  cleared.rows.clear();
  view_->setContent(cleared, {});
  refresh();
}

void ApplicationsBrowserController::cycleOrder(bool reverse) {
  const auto at = std::find(kCycle.begin(), kCycle.end(), order_);
  const int position = at == kCycle.end() ? 0 : int(at - kCycle.begin());
  setOrder(kCycle[size_t((position + (reverse ? 2 : 1)) % 3)]);
}

void ApplicationsBrowserController::reset() {
  searchText_.clear();
  refresh();
}

void ApplicationsBrowserController::refresh() {
  if (!view_) return;
  const auto catalog = source_.catalog ? source_.catalog() : nullptr;
  const ApplicationBrowserRows::Switches switches =
      source_.switches ? source_.switches() : ApplicationBrowserRows::Switches{};
  const QDateTime now = clock_.now();
  ApplicationsBrowserView::Content content;
  content.searchText = searchText_;
  content.order = order_;
  content.showTodaySection = switches.showTodayInstalledSection;
  content.isLoading = source_.isLoading && source_.isLoading();
  content.today = CalendarDay::of(now, QTimeZone::systemTimeZone());
  if (catalog) {
    content.rows = ApplicationBrowserRows::visibleApplications(
        *catalog, source_.rows ? source_.rows() : ApplicationBrowserRows::Sources{}, searchText_,
        switches, order_, now);
  }
  view_->setContent(std::move(content), source_.cachedIcon);
}

} // namespace olvu
