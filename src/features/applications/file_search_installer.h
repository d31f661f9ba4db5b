#pragma once

#include "features/filesearch/file_search_result_actions.h"
#include "features/filesearch/file_search_scope_resolver.h"
#include "features/filesearch/file_search_scopes.h"
#include "search/application_launcher.h"
#include "search/file_metadata_search_service.h"
#include "search/installed_applications_refresh.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace olvu {

class AppContext;
class ApplicationsFeature;
class FileManager;
class FileSearchPanelController;
class ProcessLauncher;

// The app's file and application search: fills the applications feature's launch and
// open seams, scans the installed applications on a worker, and holds the back ends every
// file-search view builds its `FileMetadataSearchService` over (home index, plocate).
// GUI thread.
class FileSearchInstaller final : public QObject {
  Q_OBJECT
public:
  // Starts programs and shows files through the feature's services.
  FileSearchInstaller(AppContext& context, ApplicationsFeature& applications);
  ~FileSearchInstaller() override;

  const FileSearchBackends& fileSearchBackends() const { return backends_; }
  // The roots every file search starts from, loaded when the settings row is read.
  FileSearchScopes& scopes() { return scopes_; }
  // The roots resolved off the GUI thread, shared by every file search of the app.
  FileSearchScopeResolver& scopeResolver() { return scopeResolver_; }
  // Takes the row's folders and has them repaired on a worker (moved ones followed, lost
  // ones marked): a folder on a hung mount must not hold up reading the settings.
  void loadFileSearchDirectories(const AppSettings& row);
  // Opening and revealing hits, and the folder chooser.
  FileSearchResultActions& resultActions() { return resultActions_; }
  // The standalone file-search window, made on first use; nothing shows it yet.
  FileSearchPanelController& fileSearchPanelController();
  // The window when it was made.
  FileSearchPanelController* existingFileSearchPanelController() const {
    return fileSearchPanel_.get();
  }
  // Scans the application folders on a worker and publishes the list to the feature.
  void rescanInstalledApplications();
  // The scan when the list is older than an hour (or empty), and the forced one an inline
  // application search that found nothing asks for.
  InstalledApplicationsRefresh& installedApplicationsRefresh() { return refresh_; }
  void refreshForEmptyInlineApplicationSearch(const QString& query);
  // Launches an installed application: only a desktop entry the scan listed is started
  // (by its path, else by its id, else by its name); false when none is.
  bool launchApplication(const QUrl& appURL, const QString& bundleId, const QString& displayName);

private:
  ApplicationsFeature& applications_;
  QString ownBundleId_;
  std::shared_ptr<ProcessLauncher> processes_;
  std::shared_ptr<FileManager> files_;
  ApplicationLauncher launcher_;
  FileSearchBackends backends_;
  FileSearchScopes scopes_;
  FileSearchScopeResolver scopeResolver_;
  FileSearchResultActions resultActions_;
  std::unique_ptr<FileSearchPanelController> fileSearchPanel_;
  InstalledApplicationsRefresh refresh_;
};

} // namespace olvu
