/*
 * Connects the applications feature to the installed-applications scan, launching and file search.
 * The constructor builds the search back ends, fills the feature's callbacks and then starts the
 * first scan. A scan runs on the worker pool and returns a catalog to the GUI thread, where its
 * list is published, the inline results are ranked again and icons are preloaded. Launches are
 * looked up in that published list, so nothing can be started before a scan has filled it.
 */
#include "features/applications/file_search_installer.h"

#include "capture/document_text/file_text_extraction_service.h"
#include "features/applications/applications_feature.h"
#include "features/filesearch/file_search_panel_controller.h"
#include "foundation/clock.h"
#include "foundation/regular_file.h"
#include "foundation/text/trimming.h"
#include "foundation/worker_pool.h"
#include "lifecycle/app_context.h"
#include "platform/desktop_file_index.h"
#include "platform/file_manager.h"
#include "platform/process_launcher.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "search/application_browser_rows.h"
#include "search/file_content_scan.h"
#include "search/file_name_pattern.h"
#include "search/file_search_opening.h"
#include "search/file_text_cache.h"
#include "search/file_text_reader.h"
#include "search/home_name_index.h"
#include "search/installed_applications_scan.h"
#include "search/recent_app_collections.h"

#include <QDir>
#include <QStandardPaths>

namespace olvu {

namespace {

// 1 << 20 is 1,048,576 bytes, the limit given for reading a desktop file at launch.
constexpr qint64 kMaxDesktopFileBytes = 1 << 20;
// Shared by the ranking after a scan and the check for an empty search, so both ask for the same
// number of results.
constexpr qsizetype kInlineResultLimit = 8;

// Three full passes, so a path match anywhere in the list beats an id match, and an id match beats
// a name match. With A holding the id and a later B holding the path, B is returned. Empty
// arguments skip their pass. The result points into `records` and is valid only while that list is
// unchanged.
const InstalledApplicationRecord* findRecord(const QList<InstalledApplicationRecord>& records,
                                             const QString& path, const QString& bundleId,
                                             const QString& name) {
  for (const auto& record : records) {
    if (!path.isEmpty() && record.appPath == path) return &record;
  }
  for (const auto& record : records) {
    if (!bundleId.isEmpty() && record.bundleId == bundleId) return &record;
  }
  // By name, as the user sees it: case, accents and blanks ignored.
  const auto key = [](const QString& text) {
    // " Text Editor " and "texteditor" give the same key. Where several records share a key, the
    // first in the list wins.
    return foldedForFileSearch(text::trimmedWhitespaceAndNewlines(text)).remove(QLatin1Char(' '));
  };
  const QString target = key(name);
  // Without this, an empty name would match a record whose own name has an empty key.
  if (target.isEmpty()) return nullptr;
  for (const auto& record : records) {
    if (key(record.appName) == target) return &record;
  }
  return nullptr;
}

} // namespace

// The feature's services must already hold `processes` and `files`, as both are dereferenced here.
// Members are initialised in the order the header declares them: `processes_` has to precede
// `launcher_`, and `scopes_` the resolver and the result actions that are built over it.
FileSearchInstaller::FileSearchInstaller(AppContext& context, ApplicationsFeature& applications)
    : applications_(applications), ownBundleId_(context.ownBundleId()),
      processes_(applications.services().processes), files_(applications.services().files),
      launcher_(context.workspace(), *processes_), scopes_(context),
      scopeResolver_(scopes_, workerPool()),
      resultActions_(context, applications.services().resultDialogs, scopes_, *processes_, *files_),
      refresh_(
          context.clock(),
          [this](std::function<void(QList<InstalledApplicationRecord>)> done) {
            // The browser's sort and search keys are made with the list, on the worker: the
            // collation of a few thousand names would hold up the GUI thread.
            workerPool().submit(
                [directories = DesktopFileIndex::applicationDirectories(),
                 desktops = InstalledApplicationsScan::currentDesktops(), own = ownBundleId_] {
                  // Works only on the values captured on the GUI thread, so the worker never
                  // touches the installer.
                  return std::make_shared<const ApplicationBrowserRows::Catalog>(
                      InstalledApplicationsScan::scan(directories, desktops, own));
                },
                this,
                [this, done = std::move(done)](
                    std::shared_ptr<const ApplicationBrowserRows::Catalog> catalog) {
                  // Set before the list is handed on, so that code reacting to the new list finds
                  // the keys that belong to it.
                  applications_.setInstalledCatalog(catalog);
                  done(catalog->installed());
                },
                WorkPriority::Background);
          },
          [this](const QList<InstalledApplicationRecord>& records) {
            // Published first, because the inline results read the installed applications back
            // from the feature when they are ranked below.
            applications_.installedApplications.set(records);
            // Results shown for a query are ranked again over the new list.
            auto& inline_ = applications_.inlineResults();
            if (!inline_.applicationQuery().isEmpty())
              inline_.updateApplicationResults(inline_.applicationQuery(), kInlineResultLimit);
            applications_.preloadInstalledApplicationIcons(
                applications_.quickPasteVisibleApplications());
          }) {
  backends_.homeIndex =
      std::make_shared<HomeNameIndex>(QDir::homePath(), context.clock(), workerPool());
  // Checked once per installer: without plocate on the PATH, `locate` stays unset.
  if (!QStandardPaths::findExecutable(QStringLiteral("plocate")).isEmpty()) {
    backends_.locate = LocateCommand{};
  }
  // One text cache for every view's content searches, so a second search reads nothing.
  const auto contents = std::make_shared<const FileContentScan>(
      std::make_shared<ExtractedFileTextReader>(std::make_shared<FileTextExtractionService>()),
      std::make_shared<FileTextCache>(), backends_.homeIndex, context.clock());
  // The closure shares ownership of the scan, so a copy of the back ends keeps the scan and its
  // text cache alive.
  backends_.contentSearch = [contents](const QString& query,
                                       const QList<SearchableDirectoryScope>& scopes,
                                       qsizetype limit, const SearchCancelled& cancelled) {
    return contents->search(query, scopes, limit, cancelled);
  };
  // The feature's callback returns nothing, so the success flag is dropped here.
  applications_.launchApplication = [this](const QUrl& url, const QString& id,
                                           const QString& name) {
    launchApplication(url, id, name);
  };
  applications_.launchedFromPanel = applications.services().hideQuickPastePanel;
  applications_.openFileSearchURL = [this](const QUrl& url) {
    return resultActions_.openFileSearchURL(url);
  };
  // The feature's `fileSearch()` does not return this object until the constructor has finished,
  // so nothing called from here may rely on it.
  rescanInstalledApplications();
}

// Defined here because the unique_ptr needs the complete FileSearchPanelController, which the
// header only declares.
FileSearchInstaller::~FileSearchInstaller() = default;

FileSearchPanelController& FileSearchInstaller::fileSearchPanelController() {
  if (!fileSearchPanel_) fileSearchPanel_ = std::make_unique<FileSearchPanelController>();
  return *fileSearchPanel_;
}

void FileSearchInstaller::loadFileSearchDirectories(const AppSettings& row) {
  scopes_.loadFileSearchDirectories(row);
  // Follows the load, since the resolver works over `scopes_` and would otherwise start from the
  // previous folders.
  scopeResolver_.refresh();
}

void FileSearchInstaller::rescanInstalledApplications() {
  refresh_.refresh(true);
}

void FileSearchInstaller::refreshForEmptyInlineApplicationSearch(const QString& query) {
  auto& results = applications_.inlineResults();
  refresh_.refreshForEmptyInlineSearch(query, [&results](const QString& trimmed) {
    // Tells whether the query finds nothing. The query already shown is answered from its ranked
    // results; a different one is looked up without replacing what is shown.
    return trimmed == results.applicationQuery()
               ? results.applicationResults().isEmpty()
               : results.applicationResultsFor(trimmed, kInlineResultLimit).isEmpty();
  });
}

bool FileSearchInstaller::launchApplication(const QUrl& appURL, const QString& bundleId,
                                            const QString& displayName) {
  const auto& records = applications_.installedApplications();
  // A URL that is not a local file gives an empty path, which leaves the match to the id and then
  // the name.
  const InstalledApplicationRecord* record = findRecord(
      records, appURL.isLocalFile() ? appURL.toLocalFile() : QString(), bundleId, displayName);
  if (!record) {
    SystemLog::warning(
        QStringLiteral("applications"),
        QStringLiteral("Failed to open application %1: not installed").arg(bundleId));
    return false;
  }
  if (RecentAppCollections* recent = applications_.recentApps()) {
    // Stores the id and path of the matched record, not the caller's, and the record's name when
    // no display name was given.
    recent->recordApplicationLaunch(record->bundleId, record->appPath,
                                    displayName.isEmpty() ? record->appName : displayName);
  }
  // The desktop file is read again at each launch, so edits made since the scan count. A failed
  // read leaves `entry` empty and ends in false, as does an entry now marked hidden.
  const auto bytes = readRegularFile(record->appPath, kMaxDesktopFileBytes);
  const auto entry = bytes ? parseDesktopEntry(*bytes, record->bundleId, record->appPath,
                                               desktopEntryLocaleNames())
                           : std::nullopt;
  if (!entry || entry->hidden) return false;
  const auto outcome = launcher_.launch(*entry);
  // Bringing forward an application that already runs counts as success too.
  return outcome == ApplicationLauncher::Outcome::started ||
         outcome == ApplicationLauncher::Outcome::activated;
}

} // namespace olvu
