#pragma once

#include "foundation/published.h"
#include "search/application_browser_records.h"

#include <QObject>
#include <QString>

#include <optional>

namespace olvu {

// What the applications browser in the recent-apps drawer shows now: its filter text, the
// selected application and the order. Lives as long as the model; the drawer's closing
// clears the text and the selection, the order stays. GUI thread.
class ApplicationsBrowserState final : public QObject {
  Q_OBJECT
public:
  using Order = QuickPasteApplicationSortOption;

  explicit ApplicationsBrowserState(QObject* parent = nullptr);

  Published<QString> searchText{QString()};
  // None: the first row is the selection.
  Published<std::optional<QString>> selectedBundleID{std::nullopt};
  Published<Order> sort{Order::RecentUsage};

  // A new order drops the selection (it belonged to the previous order's rows); the same
  // order changes nothing.
  void setSort(Order order);
  // recentUsage → alphabetical → usageFrequency → recentUsage, backwards when `reverse`.
  static Order cycled(Order order, bool reverse);
  // The text and the selection go; the order stays for the next opening.
  void clearSearchAndSelection();
};

} // namespace olvu
