#pragma once

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class QuickPastePanelView;
class QuickPasteSearchController;
class QuickPasteTopBar;
template <class T> class Published;

// What the top bar takes from outside the panel: the updater's "an update is downloaded and
// ready" and its install step (the Linux updater never has one ready). Without them the bar
// follows the model's updater.
struct QuickPasteTopBarServices {
  Published<bool>* updateReady = nullptr;
  std::function<void()> installReadyUpdate;
};

// The panel's top bar as the running app builds it: the search bar, the category tabs and
// the tools slot in the panel view's top-bar slot, the search controller over the model's
// paging, search-mode switch, inline application results and recent-applications state.
// Lives as long as the panel view.
class QuickPasteTopBarInstallation {
public:
  virtual ~QuickPasteTopBarInstallation() = default;
  virtual QuickPasteTopBar& topBar() const = 0;
  virtual QuickPasteSearchController& searchController() const = 0;
  // The default category's tab shows, and its cards unless they are shown already.
  virtual void showDefaultCategory() = 0;
};

std::unique_ptr<QuickPasteTopBarInstallation>
installQuickPasteTopBar(QuickPastePanelView& view, AppModel& model,
                        QuickPasteTopBarServices services = {});

} // namespace olvu
