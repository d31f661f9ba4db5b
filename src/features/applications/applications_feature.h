#pragma once

#include "features/filesearch/file_search_result_actions.h"
#include "foundation/published.h"
#include "lifecycle/feature.h"
#include "model/recent_app_record.h"
#include "search/application_browser_records.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class DesktopFileChooser;
class FileManager;
class GlobalPointerMonitor;
class PanelWindowSystem;
class ProcessLauncher;
class RecentApplicationsLauncherController;
class StoreWriteGate;
struct AppSettings;

class ApplicationsBrowserState;
class ApplicationIconCache;
class ApplicationIconLookup;
class ApplicationIconPreload;
class FileSearchInstaller;
class RecentAppCollections;
class QuickPasteInlineResults;
class RecordingBlacklist;
namespace ApplicationBrowserRows {
class Catalog;
}

// The applications the user works with: the recording blacklist, the recently used and
// hidden applications (kept in the settings row) and their cached icons, the installed
// applications and the file search around them. Built over the context's main context once
// the app holds its store. GUI thread.
class ApplicationsFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // What the app around the feature lends it; the app fills it once, before the first phase.
  struct Services {
    // The icon an X11 window carries, at the icon lookup's size (none: no such icons).
    std::function<QImage(quint32 window)> windowIcon;
    // Changes the settings row off the GUI thread (the recent applications' lists).
    std::function<void(std::function<void(AppSettings&)>)> changeSettingsRow;
    // Held by an exclusive job on the store: the blacklist is read again after it.
    StoreWriteGate* storeWriteGate = nullptr;
    // The launcher's desktop; no window system: no launcher.
    PanelWindowSystem* panelWindows = nullptr;
    GlobalPointerMonitor* pointerMonitor = nullptr;
    // The drawer of the QuickPaste panel takes the keyboard.
    std::function<void()> focusRecentAppsDrawer;
    // After a launch from the QuickPaste panel (its inline results or its recent-applications
    // strip): the panel steps aside.
    std::function<void()> hideQuickPastePanel;
    // The chooser of the blacklist's "add" button, made at its first use.
    std::function<std::unique_ptr<DesktopFileChooser>()> desktopFileChooser;
    // Starting programs and showing files, for launches and file search hits.
    std::shared_ptr<ProcessLauncher> processes;
    std::shared_ptr<FileManager> files;
    // The file search hits' dialogs and texts.
    FileSearchResultActions::Hooks resultDialogs;
  };

  // `iconDirectory`: where application icons are cached (empty: the default folder).
  explicit ApplicationsFeature(const QString& iconDirectory = {});
  ~ApplicationsFeature() override;

  void setServices(Services services);
  const Services& services() const { return services_; }

  // Empty until the store is attached.
  RecentAppCollections* recentApps() const { return recent_.get(); }
  RecordingBlacklist* blacklist() const { return blacklist_.get(); }
  ApplicationIconCache& icons() const { return *icons_; }
  // Icons for views and their loading; empty until the store is attached.
  ApplicationIconLookup* iconLookup() const { return iconLookup_.get(); }
  // Bundle ids whose copies are never recorded.
  QSet<QString> blacklistedBundleIDs() const;

  // The installed applications (the applications scan fills them).
  Published<QList<InstalledApplicationRecord>> installedApplications{{}};
  // The search bar's inline application and file results.
  QuickPasteInlineResults& inlineResults() const { return *inlineResults_; }
  // Launching an application and opening a file search result: empty until the application
  // and file search provide them (then the keys that call them answer false / do nothing).
  std::function<void(const QUrl& appURL, const QString& bundleId, const QString& displayName)>
      launchApplication;
  std::function<bool(const QUrl& url)> openFileSearchURL;

  // Recent applications: where one lives (a desktop file the applications scan listed, or
  // none), the ones the QuickPaste strip and the launcher offer, launching one, and dropping
  // the records of applications no longer installed (once a day, once a scan has listed them).
  std::optional<QUrl> resolvedAppURL(const QString& bundleId) const;
  QList<RecentAppRecord> visibleRecentApplicationsForQuickPasteStrip(qsizetype limit) const;
  // False when nothing resolves the application (nothing is launched then).
  bool launchRecentApp(const QString& bundleId);
  // A launch from the QuickPaste panel's strip: the panel steps aside once it went ahead, as
  // after a launch from the inline results.
  void launchRecentAppFromPanel(const QString& bundleId);
  void sanitizeUninstalledApps();
  // The recent-applications launcher (⌃⌥X), built on first use; none without a panel window
  // system.
  RecentApplicationsLauncherController* recentApplicationsLauncherController();

  // The applications browser's rows: its text and switches applied, in its order. Tab cycles
  // the order and gives the drawer the keyboard; a new order drops the selection.
  QList<InstalledApplicationBrowserEntry> quickPasteVisibleApplications() const;
  void setQuickPasteApplicationsBrowserSort(QuickPasteApplicationSortOption sort);
  void cycleQuickPasteApplicationsBrowserSort(bool reverse);

  // The recording blacklist's "add" button: the user chooses an application's desktop file,
  // which is added; `done` gets whether it was and whether a file was chosen at all, after
  // the settings window came back to the front. The chooser is a file dialog unless tests set
  // one.
  void addAppToBlacklistFromOpenPanel(std::function<void(bool added, bool chosen)> done = {});
  void setDesktopFileChooser(std::unique_ptr<DesktopFileChooser> chooser);

  void created(AppContext& context) override;
  void storeAttached(AppContext& context) override;
  void configured(AppContext& context, const AppSettings& row) override;
  void historySaved(AppContext& context) override;
  void appActivated(AppContext& context) override;
  // Everything is built again over the next store.
  void storeDetached(AppContext& context) override;
  // File search back ends, launching and the installed-applications scan; empty until the
  // store is attached.
  FileSearchInstaller* fileSearch() const { return fileSearch_.get(); }
  // After a launch from the QuickPaste panel's inline results or strip (the app hides the
  // panel).
  std::function<void()> launchedFromPanel;
  // The applications browser's text, selection and order.
  ApplicationsBrowserState& browser() const { return *browser_; }
  // The installed applications with their sort and search keys, made on the scan's worker
  // with the list; null while none are known.
  const std::shared_ptr<const ApplicationBrowserRows::Catalog>& installedCatalog() const {
    return catalog_;
  }
  void setInstalledCatalog(std::shared_ptr<const ApplicationBrowserRows::Catalog> catalog);
  // Loads the icons of the browser's first 48 rows off the GUI thread, replacing the preload
  // before (stopped where it was).
  void preloadInstalledApplicationIcons(const QList<InstalledApplicationBrowserEntry>& rows);
  bool isPreloadingInstalledApplicationIcons() const { return bool(installedIconPreload_); }
  // Lets go of everything the browser loaded: the icon preloads and loads, the inline
  // application results, the installed applications with their keys and the icons in memory.
  void releaseInstalledApplications();

Q_SIGNALS:
  // `fileSearch()` was made anew over the store just attached: views that watch its folders
  // and scope turn to the new one.
  void fileSearchInstalled();

private:
  void refreshBlacklist();

  Services services_;
  // The running app, from the created phase until it goes.
  AppContext* context_ = nullptr;

  std::unique_ptr<ApplicationIconCache> icons_;
  std::unique_ptr<RecordingBlacklist> blacklist_;
  std::unique_ptr<RecentAppCollections> recent_;
  std::unique_ptr<QuickPasteInlineResults> inlineResults_;
  std::unique_ptr<ApplicationIconLookup> iconLookup_;
  std::shared_ptr<ApplicationIconPreload> inlineIconPreload_;
  std::unique_ptr<ApplicationsBrowserState> browser_;
  std::shared_ptr<const ApplicationBrowserRows::Catalog> catalog_;
  std::shared_ptr<ApplicationIconPreload> installedIconPreload_;
  std::unique_ptr<FileSearchInstaller> fileSearch_;
  // A child of the feature: its window goes with it.
  RecentApplicationsLauncherController* recentApplicationsLauncher_ = nullptr;
  std::unique_ptr<DesktopFileChooser> desktopFileChooser_;
};

} // namespace olvu
