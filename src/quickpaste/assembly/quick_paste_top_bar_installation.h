#pragma once

namespace olvu {

class QuickPasteSearchController;
class QuickPasteTopBar;

// The panel's top bar as the app builds it in the panel view's top-bar slot: the search bar,
// the category tabs and the tools slot, with the search controller over the panel's paging,
// search-mode switch, inline application results and recent-applications state. Lives as
// long as the panel view.
class QuickPasteTopBarInstallation {
public:
  virtual ~QuickPasteTopBarInstallation() = default;
  virtual QuickPasteTopBar& topBar() const = 0;
  virtual QuickPasteSearchController& searchController() const = 0;
  // The default category's tab shows, and its cards unless they are shown already.
  virtual void showDefaultCategory() = 0;
};

} // namespace olvu
