#pragma once

#include "search/file_search_types.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The folders the user added for file search, as the settings keep them: the rules of
// repairing, adding, removing and turning them into search roots. Pure: the caller stores
// the list and keeps the set of unavailable folders. Any thread (resolving stats each folder,
// which a slow mount can hold up: the panel resolves on a worker).

// The path a folder is compared and shown by: links resolved, "." and ".." gone; empty when
// nothing is there.
QString normalizedFolderPath(const QString& path);

// Sorted by displayPath as the file manager orders names (case ignored, digit runs by
// value); equal paths keep their order.
void sortFileSearchDirectories(QList<SearchableDirectoryBookmark>& list);

struct FileSearchDirectoriesRepair {
  QList<SearchableDirectoryBookmark> list;
  // Folders that no longer resolve: kept (the user removes them), but not searched.
  QSet<QUuid> unavailable;
  // The list differs from the one given (a moved folder's new path or bookmark).
  bool changed = false;
};
// Each folder resolved again: a moved one gets its new path and a fresh bookmark (the old
// bytes when that fails), `id` and `addedAt` kept; the list comes back sorted.
FileSearchDirectoriesRepair repairFileSearchDirectories(QList<SearchableDirectoryBookmark> list);

// The added folders that resolve, as search roots, sorted by path.
QList<SearchableDirectoryScope>
resolvedStoredFileSearchScopes(const QList<SearchableDirectoryBookmark>& list);

// What a search covers: the added folders; with whole-disk search in force and allowed, the
// whole-disk scope first and the added folders other than "/" after it.
QList<SearchableDirectoryScope>
resolvedFileSearchScopes(const QList<SearchableDirectoryBookmark>& list, FileSearchScopeMode mode,
                         bool fullDiskAccess);

enum class AddFileSearchDirectoryOutcome { added, alreadyThere, notAFolder, bookmarkFailed };
// Adds the folder at `path` (a new id, `now` as addedAt) unless a resolving entry already
// has its normalised path; the list stays sorted.
AddFileSearchDirectoryOutcome addFileSearchDirectory(QList<SearchableDirectoryBookmark>& list,
                                                     const QString& path, const QDateTime& now);

// Drops every entry with `id`; true when the list changed.
bool removeFileSearchDirectory(QList<SearchableDirectoryBookmark>& list, QUuid id);

} // namespace olvu
