// The recently used applications: where they live, the QuickPaste strip's choice, launching,
// the daily clean-up of uninstalled ones and the recent-applications launcher.

#include "features/applications/applications_feature.h"
#include "features/launcher/recent_applications_launcher_controller.h"
#include "foundation/clock.h"
#include "foundation/preferences.h"
#include "lifecycle/app_context.h"
#include "platform/panel_window_system.h"
#include "platform/screens.h"
#include "platform/workspace.h"
#include "quickpaste/data/recent_applications_strip.h"
#include "search/application_icon_cache.h"
#include "search/application_icon_lookup.h"
#include "search/recent_app_collections.h"
#include "search/recent_app_resolution.h"

#include <QSet>

namespace olvu {

namespace {

const QString kLastAppSanitizeDateKey = QStringLiteral("lastAppSanitizeDate");

} // namespace

// Works out where an application is from the running applications, its stored record and the
// installed list. A missing collection only means there is no stored record to offer, while a
// missing context ends in nullopt. The strip, the launch and the daily clean-up all go through
// here, so they agree on which records can still be found.
std::optional<QUrl> ApplicationsFeature::resolvedAppURL(const QString& bundleId) const {
  const RecentAppCollections* recent = recentApps();
  if (!context_) return std::nullopt;
  const auto stored = recent ? recent->storedRecentAppRecord(bundleId) : std::nullopt;
  const auto path = RecentAppResolution::resolvedAppPath(
      bundleId, context_->workspace().runningApplications(), stored, installedApplications());
  if (!path) return std::nullopt;
  return QUrl::fromLocalFile(*path);
}

QList<RecentAppRecord>
ApplicationsFeature::visibleRecentApplicationsForQuickPasteStrip(qsizetype limit) const {
  const RecentAppCollections* recent = recentApps();
  if (!recent || !context_) return {};
  namespace Strip = QuickPasteRecentApplicationsStripExperiment;
  Strip::Inputs inputs;
  // Empty ids and paths are left out, since an empty entry in these sets would match a record that
  // lacks the same value.
  for (const RunningApplication& application : context_->workspace().runningApplications()) {
    if (!application.bundleId().isEmpty()) inputs.runningBundleIDs.insert(application.bundleId());
    if (!application.identity.desktopFilePath.isEmpty())
      inputs.runningAppPaths.insert(
          Strip::normalizedLocation(application.identity.desktopFilePath));
  }
  for (const RecentAppRecord& hidden : recent->hiddenRecentApps())
    inputs.hiddenBundleIDs.insert(hidden.bundleId);
  if (!context_->ownBundleId().isEmpty()) inputs.currentBundleId = context_->ownBundleId();
  inputs.limit = limit;
  inputs.isEnabled = true;
  // The strip is given the same resolution that launchRecentApp uses, so both judge a record by
  // the same test.
  inputs.canResolve = [this](const RecentAppRecord& record) {
    return resolvedAppURL(record.bundleId).has_value();
  };
  return Strip::visibleRecords(recent->recentApps(), inputs);
}

// False when the application can't be resolved or no launchApplication callback is set. True says
// only that the callback was given the URL, not that the application started.
bool ApplicationsFeature::launchRecentApp(const QString& bundleId) {
  const auto url = resolvedAppURL(bundleId);
  if (!url || !launchApplication) return false;
  launchApplication(*url, bundleId,
                    RecentAppResolution::displayName(url->toLocalFile(), installedApplications()));
  return true;
}

void ApplicationsFeature::launchRecentAppFromPanel(const QString& bundleId) {
  // The panel would stay over the application it started, and keep its keys from it.
  if (launchRecentApp(bundleId) && launchedFromPanel) launchedFromPanel();
}

void ApplicationsFeature::sanitizeUninstalledApps() {
  RecentAppCollections* recent = recentApps();
  // Before the applications scan has listed anything every record would look uninstalled.
  if (!recent || !context_ || installedApplications().isEmpty()) return;
  Preferences& defaults = context_->defaults();
  // Local midnight stands for the whole day. A run at 09:00 on the 3rd stores the 3rd at 00:00, so
  // a call at 18:00 finds an equal date and returns, and the first call on the 4th goes through. A
  // stored date later than today also stops the run.
  const QDateTime today = QDateTime(context_->clock().now().toLocalTime().date(), QTime(0, 0));
  if (const auto last = defaults.date(kLastAppSanitizeDateKey); last && *last >= today) return;
  QSet<QString> gone;
  // Ids are collected from both lists before anything is removed, because removing records inside
  // the loop would change the lists being walked. The set also folds an id found in both lists
  // into one.
  for (const auto* list : {&recent->recentApps(), &recent->hiddenRecentApps()}) {
    for (const RecentAppRecord& record : *list) {
      if (!resolvedAppURL(record.bundleId)) gone.insert(record.bundleId);
    }
  }
  if (!gone.isEmpty()) {
    for (const QString& bundleId : std::as_const(gone))
      icons().removeIcon(bundleId);
    recent->removeRecords(
        [&gone](const RecentAppRecord& record) { return gone.contains(record.bundleId); });
  }
  // Written even when nothing was gone, so the check counts for the day. The early return on an
  // empty installed list skips this, which leaves a later call on the same day free to try again.
  defaults.set(kLastAppSanitizeDateKey, today);
}

// Built on the first call that finds both a context and a window system, then reused. Until then
// the result is null and the next call tries again. The controller is a child of this feature,
// which its callbacks capture.
RecentApplicationsLauncherController* ApplicationsFeature::recentApplicationsLauncherController() {
  if (recentApplicationsLauncher_ || !context_ || !services_.panelWindows)
    return recentApplicationsLauncher_;
  RecentApplicationsLauncherController::Source source;
  source.visibleRecords = [this](qsizetype limit) {
    return visibleRecentApplicationsForQuickPasteStrip(limit);
  };
  source.launch = [this](const QString& bundleId) { launchRecentApp(bundleId); };
  source.cachedIcon = [this](const QString& bundleId) {
    ApplicationIconLookup* lookup = iconLookup();
    return lookup ? lookup->cachedAppIcon(bundleId) : QImage();
  };
  // `done` carries no image and only signals that the attempt is over. Without a lookup it runs at
  // once, inside this call, so a caller must not count on it coming later.
  source.loadIcon = [this](const QString& bundleId, const QString& appPath, QObject* context,
                           std::function<void()> done) {
    ApplicationIconLookup* lookup = iconLookup();
    if (!lookup) {
      done();
      return;
    }
    lookup->appIcon(bundleId, appPath, true, context,
                    [done = std::move(done)](const QImage&) { done(); });
  };
  PanelWindowSystem* windows = services_.panelWindows;
  Screens* screens = context_->screens();
  // The screen under the pointer, else the primary one, in Qt's space.
  auto pointerDisplay = [windows, screens]() -> std::optional<std::pair<QRectF, QRectF>> {
    if (!screens) return std::nullopt;
    const QList<DisplayInfo> displays = screens->displays();
    if (displays.isEmpty()) return std::nullopt;
    const QRectF primary = screens->primaryQtGeometry();
    const QPointF pointer = windows->pointerPosition();
    // Starts from the first listed display, which stays chosen when the pointer lies on none of
    // them. On an edge shared by two displays both contain the point, and the earlier one in the
    // list wins.
    const DisplayInfo* chosen = &displays.front();
    for (const DisplayInfo& display : displays) {
      if (ScreenSpace::toQt(display.frame, primary).contains(pointer)) {
        chosen = &display;
        break;
      }
    }
    return std::pair{ScreenSpace::toQt(chosen->frame, primary),
                     ScreenSpace::toQt(chosen->visibleFrame, primary)};
  };
  // Both closures hold their own copy of pointerDisplay and ask it on each call, so they follow
  // the pointer and changes of displays. The first gives the visible area, the second the full
  // frame grown outwards to whole pixels, and both are empty when there is no display.
  RecentApplicationsLauncherController::Environment environment{
      *windows, services_.pointerMonitor, context_->clock(),
      [pointerDisplay] {
        const auto display = pointerDisplay();
        return display ? display->second : QRectF();
      },
      [pointerDisplay] {
        const auto display = pointerDisplay();
        return display ? display->first.toAlignedRect() : QRect();
      }};
  recentApplicationsLauncher_ =
      new RecentApplicationsLauncherController(std::move(source), std::move(environment), this);
  return recentApplicationsLauncher_;
}

} // namespace olvu
