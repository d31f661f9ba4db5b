// The applications browser's order and rows as the feature gives them to the drawer and to
// the icon preload after each scan.
#include "app/app_model.h"
#include "app/applications_feature.h"
#include "app/quick_paste_panel_assembly.h"
#include "search/application_browser_rows.h"
#include "search/applications_browser_state.h"
#include "search/recent_app_collections.h"

namespace olvu {

void ApplicationsFeature::setQuickPasteApplicationsBrowserSort(
    QuickPasteApplicationSortOption sort) {
  browser().setSort(sort);
}

// The new sort is worked out from the browser's current one and goes through the same setter as a
// direct choice. The drawer is asked to take focus only when there is a model.
void ApplicationsFeature::cycleQuickPasteApplicationsBrowserSort(bool reverse) {
  setQuickPasteApplicationsBrowserSort(ApplicationsBrowserState::cycled(browser().sort(), reverse));
  if (model_) model_->quickPastePanel().focusRecentAppsDrawer();
}

// Gathers the catalogue, the recent-application data, the switches, the search text, the sort and
// the current time, and leaves choosing and ordering the rows to ApplicationBrowserRows. The list
// is empty while the catalogue or the model is missing.
QList<InstalledApplicationBrowserEntry> ApplicationsFeature::quickPasteVisibleApplications() const {
  const auto& catalog = installedCatalog();
  if (!catalog || !model_) return {};
  ApplicationBrowserRows::Sources sources;
  if (const RecentAppCollections* recent = recentApps()) {
    for (const RunningApplication& application : recent->regularExternalRunningApplications())
      sources.runningBundleIDs.insert(application.bundleId());
    // Both callbacks hold the recent applications by raw pointer, so they must not outlive them.
    sources.usageRecord = [recent](const QString& bundleId) {
      return recent->storedRecentAppRecord(bundleId);
    };
    sources.isHidden = [recent](const QString& bundleId) {
      return recent->isRecentAppTrackingDisabled(bundleId);
    };
  }
  ApplicationBrowserRows::Switches switches;
  switches.hideRunning = model_->quickPasteApplicationsBrowserHideRunningApps();
  switches.hideSystem = model_->quickPasteApplicationsBrowserHideAppleApps();
  switches.showTodayInstalledSection = model_->showTodayInstalledSection();
  return ApplicationBrowserRows::visibleApplications(
      *catalog, sources, browser().searchText(), switches, browser().sort(), model_->clock().now());
}

} // namespace olvu
