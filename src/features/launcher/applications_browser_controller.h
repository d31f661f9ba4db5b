#pragma once

#include "features/launcher/applications_browser_view.h"
#include "search/application_browser_rows.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace olvu {

class ApplicationsBrowserState;
class Clock;

// Keeps the applications browser's own state (search text, order) and gives its view the
// rows for it: on each keystroke the rows come from the catalog's keys, made when the scan's
// list arrived, so nothing is folded or collated while the user types. The owner places the
// view and tells it when the list, the switches or the running applications change. GUI
// thread.
class ApplicationsBrowserController final : public QObject {
  Q_OBJECT
public:
  using Order = QuickPasteApplicationSortOption;

  struct Source {
    // The installed applications with their keys; null while none are known.
    std::function<std::shared_ptr<const ApplicationBrowserRows::Catalog>()> catalog;
    std::function<ApplicationBrowserRows::Sources()> rows;
    std::function<ApplicationBrowserRows::Switches()> switches;
    std::function<bool()> isLoading;
    std::function<void(const InstalledApplicationBrowserEntry& row)> open;
    std::function<void()> close;
    // From memory only.
    std::function<QImage(const QString& bundleId)> cachedIcon;
  };

  // `state`: the model's browser state, which the view then follows whoever changes it (the
  // panel's Tab, the drawer's closing); none keeps a state of the controller's own.
  ApplicationsBrowserController(Source source, Clock& clock,
                                ApplicationsBrowserState* state = nullptr,
                                QObject* parent = nullptr);
  ~ApplicationsBrowserController() override;

  ApplicationsBrowserView* view() const { return view_; }
  const QString& searchText() const;
  Order order() const;

  void setSearchText(const QString& text);
  // A new order drops the selection (the first row is selected).
  void setOrder(Order order);
  // recentUsage → alphabetical → usageFrequency → recentUsage (backwards when `reverse`).
  void cycleOrder(bool reverse);
  // The rows again, after a scan, a switch change or a change of the running applications.
  void refresh();
  // Closing clears the search, so the next opening starts from every application.
  void reset();

private:
  Source source_;
  Clock& clock_;
  std::unique_ptr<ApplicationsBrowserState> ownState_;
  ApplicationsBrowserState& state_;
  QPointer<ApplicationsBrowserView> view_;
};

} // namespace olvu
