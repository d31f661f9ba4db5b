#pragma once

#include <memory>

namespace olvu {

class AppModel;
class QuickPastePanelView;
class QuickPasteSearchController;
class QuickPasteTopBar;

// The panel's top bar as the running app builds it: the search bar, the category tabs and
// the tools slot in the panel view's top-bar slot, the search controller over the model's
// paging, search-mode switch, inline application results and recent-applications state.
// Lives as long as the panel view.
class QuickPasteTopBarInstallation {
public:
  virtual ~QuickPasteTopBarInstallation() = default;
  virtual QuickPasteTopBar& topBar() const = 0;
  virtual QuickPasteSearchController& searchController() const = 0;
};

std::unique_ptr<QuickPasteTopBarInstallation> installQuickPasteTopBar(QuickPastePanelView& view,
                                                                      AppModel& model);

} // namespace olvu
