#include "features/applications/applications_feature.h"

#include "features/applications/file_search_installer.h"
#include "features/launcher/recent_applications_launcher_controller.h"
#include "lifecycle/app_context.h"
#include "lifecycle/app_events.h"
#include "platform/desktop_file_index.h"
#include "platform/workspace.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "search/application_browser_rows.h"
#include "search/application_icon_cache.h"
#include "search/application_icon_lookup.h"
#include "search/applications_browser_state.h"
#include "search/desktop_file_chooser.h"
#include "search/recent_app_collections.h"
#include "search/recording_blacklist.h"
#include "store/store_write_gate.h"

#include <QIcon>

namespace olvu {
namespace {

// Where theme icon files are looked for: the user's theme and its fallback (read from Qt's
// icon settings, on the GUI thread), then the plain icon folders.
ThemeIconFile::SearchPlaces themeIconPlaces() {
  QStringList themes{QIcon::themeName(), QIcon::fallbackThemeName()};
  themes.removeAll(QString());
  return ThemeIconFile::SearchPlaces{themes, QIcon::themeSearchPaths(),
                                     QIcon::fallbackSearchPaths() << "/usr/share/pixmaps"};
}

} // namespace

ApplicationsFeature::ApplicationsFeature(const QString& iconDirectory)
    : icons_(std::make_unique<ApplicationIconCache>(
          iconDirectory.isEmpty() ? ApplicationIconCache::defaultDirectory() : iconDirectory)),
      browser_(std::make_unique<ApplicationsBrowserState>()) {
  QuickPasteInlineResults::Services services;
  services.installedApplications = [this] { return installedApplications(); };
  services.launchApplication = [this](const QUrl& url, const QString& id, const QString& name) {
    if (launchApplication) launchApplication(url, id, name);
    // The panel the launch came from steps aside for the application.
    if (launchedFromPanel) launchedFromPanel();
  };
  services.openFileSearchURL = [this](const QUrl& url) {
    return openFileSearchURL && openFileSearchURL(url);
  };
  // The inline results' icons: one preload at a time, replaced by each update.
  services.preloadIcons = [this](qsizetype limit) {
    if (inlineIconPreload_) inlineIconPreload_->cancel();
    inlineIconPreload_.reset();
    if (!iconLookup_ || inlineResults_->applicationResults().isEmpty()) return;
    QList<ApplicationIconLookup::InstalledApplication> applications;
    for (const InstalledApplicationRecord& record : inlineResults_->applicationResults())
      applications.append({record.bundleId, record.appPath});
    inlineIconPreload_ = iconLookup_->preloadInstalledApplicationIcons(applications, limit);
  };
  services.cancelIconPreload = [this] {
    if (inlineIconPreload_) inlineIconPreload_->cancel();
    inlineIconPreload_.reset();
  };
  inlineResults_ = std::make_unique<QuickPasteInlineResults>(std::move(services));
}

ApplicationsFeature::~ApplicationsFeature() = default;

QSet<QString> ApplicationsFeature::blacklistedBundleIDs() const {
  return blacklist_ ? blacklist_->blacklistedBundleIDs() : QSet<QString>();
}

void ApplicationsFeature::setServices(Services services) {
  services_ = std::move(services);
}

void ApplicationsFeature::created(AppContext& context) {
  context_ = &context;
  // The launcher reads the app's workspace and screens: it goes with the app (whose events
  // go last of all its parts).
  connect(&context.events(), &QObject::destroyed, this, [this] {
    context_ = nullptr;
    delete std::exchange(recentApplicationsLauncher_, nullptr);
  });
}

void ApplicationsFeature::storeAttached(AppContext& app) {
  persistence::ModelContext* context = app.modelContext();
  if (!context) return;
  blacklist_ =
      std::make_unique<RecordingBlacklist>(*context, app.clock(), app.ownBundleId(), icons_.get());
  recent_ = std::make_unique<RecentAppCollections>(*context, app.workspace(), app.clock(),
                                                   app.ownBundleId(), icons_.get());
  blacklist_->setStoreWriteRunner(app.storeWriteRunner());
  recent_->setStoreWriteRunner(app.storeWriteRunner());
  // Every change of the application in front saves the lists: on the store's executor.
  recent_->setSettingsRowWriter([this](std::function<void(AppSettings&)> change) {
    if (services_.changeSettingsRow) services_.changeSettingsRow(std::move(change));
  });
  ApplicationIconLookup::Sources sources;
  sources.windowIcon = [this](quint32 window) {
    return services_.windowIcon ? services_.windowIcon(window) : QImage();
  };
  Workspace& workspace = app.workspace();
  sources.runningApplications = [&workspace] { return workspace.runningApplications(); };
  sources.resolvedIconName = [&workspace](const QString& bundleId) {
    for (const RunningApplication& application : workspace.runningApplications())
      if (application.bundleId() == bundleId) return application.identity.iconName;
    return QString();
  };
  sources.renderThemeIcon = &ApplicationIconCache::renderThemeIcon;
  sources.themeIconPlaces = &themeIconPlaces;
  sources.desktopFileFolders = DesktopFileIndex::applicationDirectories();
  iconLookup_ = std::make_unique<ApplicationIconLookup>(*icons_, std::move(sources));
  // The icon of each application that comes to the front is read on the cache's worker.
  icons_->setThemeIconPlaces(&themeIconPlaces);
  connect(&app.events(), &AppEvents::externalApplicationActivated, this,
          [this](const RunningApplication& application, const QDateTime& at) {
            recent_->record(application, at);
          });
  fileSearch_ = std::make_unique<FileSearchInstaller>(app, *this);
  Q_EMIT fileSearchInstalled();
}

void ApplicationsFeature::setInstalledCatalog(
    std::shared_ptr<const ApplicationBrowserRows::Catalog> catalog) {
  catalog_ = std::move(catalog);
}

void ApplicationsFeature::preloadInstalledApplicationIcons(
    const QList<InstalledApplicationBrowserEntry>& rows) {
  constexpr qsizetype kPreloadLimit = 48;
  if (installedIconPreload_) installedIconPreload_->cancel();
  installedIconPreload_.reset();
  if (!iconLookup_) return;
  QList<ApplicationIconLookup::InstalledApplication> applications;
  for (const InstalledApplicationBrowserEntry& row :
       rows.first(std::min(rows.size(), kPreloadLimit)))
    applications.append({row.installedApp.bundleId, row.installedApp.appPath});
  // A preload that ran to its end frees the slot (unless a newer one holds it by then); one
  // that found every icon at hand ends before it would be stored.
  auto running = std::make_shared<const ApplicationIconPreload*>(nullptr);
  auto endedAtOnce = std::make_shared<bool>(false);
  auto preload = iconLookup_->preloadInstalledApplicationIcons(
      applications, kPreloadLimit, [this, running, endedAtOnce] {
        if (!*running)
          *endedAtOnce = true;
        else if (installedIconPreload_.get() == *running)
          installedIconPreload_.reset();
      });
  if (*endedAtOnce) return;
  *running = preload.get();
  installedIconPreload_ = std::move(preload);
}

void ApplicationsFeature::releaseInstalledApplications() {
  if (installedIconPreload_) installedIconPreload_->cancel();
  installedIconPreload_.reset();
  inlineResults_->clearApplicationResults();
  if (iconLookup_) iconLookup_->cancelAllLoads();
  installedApplications.set({});
  catalog_.reset();
  icons_->clearMemory();
}

void ApplicationsFeature::storeDetached(AppContext& context) {
  disconnect(&context.events(), &AppEvents::externalApplicationActivated, this, nullptr);
  if (installedIconPreload_) installedIconPreload_->cancel();
  installedIconPreload_.reset();
  fileSearch_.reset();
  iconLookup_.reset();
  recent_.reset();
  blacklist_.reset();
}

void ApplicationsFeature::configured(AppContext&, const AppSettings& row) {
  if (recent_) recent_->load(row);
  if (blacklist_) blacklist_->refresh();
  if (fileSearch_) fileSearch_->loadFileSearchDirectories(row);
}

void ApplicationsFeature::historySaved(AppContext&) {
  refreshBlacklist();
}

void ApplicationsFeature::appActivated(AppContext&) {
  refreshBlacklist();
}

void ApplicationsFeature::refreshBlacklist() {
  // The store lacks the rows kept for after an exclusive job until they land.
  if (deferWhileHeld(services_.storeWriteGate, this, [this] { refreshBlacklist(); })) return;
  if (blacklist_) blacklist_->refresh();
}

} // namespace olvu
