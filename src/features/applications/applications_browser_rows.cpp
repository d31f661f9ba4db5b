// The applications browser's order and rows as the feature gives them to the drawer and to
// the icon preload after each scan.
#include "features/applications/applications_feature.h"
#include "foundation/clock.h"
#include "lifecycle/app_context.h"
#include "search/application_browser_rows.h"
#include "search/applications_browser_state.h"
#include "search/recent_app_collections.h"

namespace olvu {

void ApplicationsFeature::setQuickPasteApplicationsBrowserSort(
    QuickPasteApplicationSortOption sort) {
  browser().setSort(sort);
}

void ApplicationsFeature::cycleQuickPasteApplicationsBrowserSort(bool reverse) {
  // Steps from the current order to its neighbour, backwards when reverse is set, and stores it
  // through the setter above.
  setQuickPasteApplicationsBrowserSort(ApplicationsBrowserState::cycled(browser().sort(), reverse));
  if (services_.focusRecentAppsDrawer) services_.focusRecentAppsDrawer();
}

// Computes the visible rows afresh on each call from the catalog, the recent-apps data, the
// settings and the browser's search text and order. Without a catalog or a context the list is
// empty.
QList<InstalledApplicationBrowserEntry> ApplicationsFeature::quickPasteVisibleApplications() const {
  const auto& catalog = installedCatalog();
  if (!catalog || !context_) return {};
  ApplicationBrowserRows::Sources sources;
  // Without recent apps the running set stays empty and both lookups stay unset, but the rows are
  // still built.
  if (const RecentAppCollections* recent = recentApps()) {
    for (const RunningApplication& application : recent->regularExternalRunningApplications())
      sources.runningBundleIDs.insert(application.bundleId());
    // Both lookups capture the plain pointer, so they must not be kept longer than the recent-apps
    // object lives.
    sources.usageRecord = [recent](const QString& bundleId) {
      return recent->storedRecentAppRecord(bundleId);
    };
    sources.isHidden = [recent](const QString& bundleId) {
      return recent->isRecentAppTrackingDisabled(bundleId);
    };
  }
  ApplicationBrowserRows::Switches switches;
  SettingsMirrors& settings = context_->settings();
  switches.hideRunning = settings.quickPasteApplicationsBrowserHideRunningApps();
  switches.hideSystem = settings.quickPasteApplicationsBrowserHideAppleApps();
  switches.showTodayInstalledSection = settings.showTodayInstalledSection();
  // The time comes from the context's clock, not the system directly, so the rows follow whichever
  // clock the context holds.
  return ApplicationBrowserRows::visibleApplications(*catalog, sources, browser().searchText(),
                                                     switches, browser().sort(),
                                                     context_->clock().now());
}

} // namespace olvu
