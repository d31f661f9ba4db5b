#pragma once

#include "foundation/published.h"
#include "search/file_search_directories.h"
#include "search/file_search_types.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>

namespace olvu {

class AppContext;
struct AppSettings;

// The app's file-search roots: the scope mode (the settings row's raw value, mirrored in
// the settings) and the folders the user added, kept in the settings row as bookmarks. File
// searches take their roots resolved from these, after repairing the list (through the app's
// one `FileSearchScopeResolver`, off the GUI thread). A folder that no
// longer resolves stays in the list, marked unavailable and skipped, until the user removes
// it (a disk that is not mounted now may be back tomorrow). GUI thread.
class FileSearchScopes final : public QObject {
  Q_OBJECT
public:
  explicit FileSearchScopes(AppContext& context);

  // Sorted by path as the file manager orders names.
  Published<QList<SearchableDirectoryBookmark>> fileSearchDirectories{{}};
  Published<QSet<QUuid>> unavailableFileSearchDirectories{{}};
  // Bumped when what file search may cover changed (mode, granted access).
  Published<qint64> fileSearchScopeRefreshTick{0};
  // Whether whole-disk search may run; nothing stands in the way on Linux.
  std::function<bool()> canAccessFullDiskForSearch = [] { return true; };

  // Nothing needs granting on Linux, but the request follows the user as a permission
  // request would: the next time Olvu is the active application again, the settings window
  // comes forward and the tick moves so views ask for their roots afresh. A second request
  // replaces the first.
  void requestFullDiskAccessForSearch();

  FileSearchScopeMode fileSearchScopeMode() const;
  void setFileSearchScopeMode(FileSearchScopeMode mode);

  // Replaces the list with the row's (empty when absent or unreadable), as stored: following
  // moved folders and marking lost ones stats each folder, which `FileSearchScopeResolver`
  // does on a worker.
  void loadFileSearchDirectories(const AppSettings& row);
  // Takes a repair worked out elsewhere (on a worker, from the list as it was then).
  bool applyFileSearchDirectoriesRepair(const FileSearchDirectoriesRepair& repair);
  // What the roots are made of: a change of any of these makes resolved roots stale.
  QList<PublishedSignal*> scopeInputs();
  // False when the folder is already there or cannot be bookmarked (logged).
  bool addFileSearchDirectory(const QString& path);
  // By value: callers often pass an id from the list itself.
  void removeFileSearchDirectory(QUuid id);

  QList<SearchableDirectoryScope> resolvedStoredFileSearchScopes() const;
  QList<SearchableDirectoryScope> resolvedFileSearchScopes() const;

private:
  void persistFileSearchDirectories();

  AppContext& context_;
  QMetaObject::Connection fullDiskAccessObserver_;
};

} // namespace olvu
