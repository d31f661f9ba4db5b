// The applications browser's order and rows as the model gives them to the drawer and to
// the icon preload after each scan.
#include "app/app_model.h"
#include "app/applications_feature.h"
#include "search/application_browser_rows.h"
#include "search/applications_browser_state.h"
#include "search/recent_app_collections.h"

namespace olvu {

void AppModel::setQuickPasteApplicationsBrowserSort(QuickPasteApplicationSortOption sort) {
  applications().browser().setSort(sort);
}

// Steps from the browser's current order to the next one, or to the previous one with reverse,
// then puts the focus on the browser again.
void AppModel::cycleQuickPasteApplicationsBrowserSort(bool reverse) {
  ApplicationsBrowserState& browser = applications().browser();
  setQuickPasteApplicationsBrowserSort(ApplicationsBrowserState::cycled(browser.sort(), reverse));
  focusQuickPasteApplicationsBrowser();
}

QList<InstalledApplicationBrowserEntry> AppModel::quickPasteVisibleApplications() const {
  const auto& catalog = applications().installedCatalog();
  // Until a catalog of installed applications exists the list is empty.
  if (!catalog) return {};
  ApplicationBrowserRows::Sources sources;
  // Without the recent-apps collections the sources stay empty: no application counts as running,
  // and the usage and hidden lookups are left unset.
  if (const RecentAppCollections* recent = applications().recentApps()) {
    for (const RunningApplication& application : recent->regularExternalRunningApplications())
      sources.runningBundleIDs.insert(application.bundleId());
    // The lookups borrow the collections by raw pointer, which suffices because the sources are a
    // local of this call.
    sources.usageRecord = [recent](const QString& bundleId) {
      return recent->storedRecentAppRecord(bundleId);
    };
    sources.isHidden = [recent](const QString& bundleId) {
      return recent->isRecentAppTrackingDisabled(bundleId);
    };
  }
  ApplicationBrowserRows::Switches switches;
  switches.hideRunning = quickPasteApplicationsBrowserHideRunningApps();
  switches.hideSystem = quickPasteApplicationsBrowserHideAppleApps();
  switches.showTodayInstalledSection = showTodayInstalledSection();
  const ApplicationsBrowserState& browser = applications().browser();
  // The time comes from the model's clock, so a test with a fake clock decides what today means.
  return ApplicationBrowserRows::visibleApplications(*catalog, sources, browser.searchText(),
                                                     switches, browser.sort(), clock().now());
}

} // namespace olvu
