/*
 * Changes the browser's published filter, selection and order, and works out which order follows
 * another.
 */
#include "search/applications_browser_state.h"

#include <algorithm>
#include <array>

namespace olvu {

namespace {

constexpr std::array kCycle{QuickPasteApplicationSortOption::RecentUsage,
                            QuickPasteApplicationSortOption::Alphabetical,
                            QuickPasteApplicationSortOption::UsageFrequency};

} // namespace

ApplicationsBrowserState::ApplicationsBrowserState(QObject* parent) : QObject(parent) {}

void ApplicationsBrowserState::setSort(Order order) {
  if (order == sort()) return;
  // Cleared first, so the new order is not published with the old selection still set.
  selectedBundleID.set(std::nullopt);
  sort.set(order);
}

ApplicationsBrowserState::Order ApplicationsBrowserState::cycled(Order order, bool reverse) {
  const auto at = std::find(kCycle.begin(), kCycle.end(), order);
  const size_t position = at == kCycle.end() ? 0 : size_t(at - kCycle.begin());
  // With three entries, adding 2 is one step back without size_t going below zero: from position
  // 0, (0 + 2) % 3 is 2, UsageFrequency.
  return kCycle[(position + (reverse ? 2 : 1)) % kCycle.size()];
}

void ApplicationsBrowserState::clearSearchAndSelection() {
  searchText.set(QString());
  selectedBundleID.set(std::nullopt);
}

} // namespace olvu
