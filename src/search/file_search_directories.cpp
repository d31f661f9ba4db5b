/*
 * Matches the user's stored search folders against the disk and turns them into search roots. A
 * bookmark is resolved to wherever its folder is now, and that path is normalised before it is
 * compared, so two spellings of one folder count as one. Repair puts what it learned into the list
 * it returns, while the scope functions leave the list alone and resolve afresh.
 */
#include "search/file_search_directories.h"

#include "foundation/text/localized_compare.h"
#include "search/directory_bookmark.h"

#include <QFileInfo>

#include <algorithm>

namespace olvu {

// Asks the disk on each call, so the answer can change between two calls; a relative path is taken
// from the process's current directory.
QString normalizedFolderPath(const QString& path) {
  if (path.isEmpty()) return {};
  return QFileInfo(path).canonicalFilePath();
}

void sortFileSearchDirectories(QList<SearchableDirectoryBookmark>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const SearchableDirectoryBookmark& a, const SearchableDirectoryBookmark& b) {
                     return text::localizedStandardCompare(a.displayPath, b.displayPath) < 0;
                   });
}

FileSearchDirectoriesRepair repairFileSearchDirectories(QList<SearchableDirectoryBookmark> list) {
  FileSearchDirectoriesRepair repair;
  for (SearchableDirectoryBookmark& entry : list) {
    const auto resolved = resolveDirectoryBookmark(entry.bookmarkData);
    // An unresolved bookmark ends up as an empty path, so `resolved` may be read below once the
    // path is known not to be empty.
    const QString path = resolved ? normalizedFolderPath(resolved->path) : QString();
    if (path.isEmpty()) {
      repair.unavailable.insert(entry.id);
    } else if (resolved->stale || path != entry.displayPath) {
      // A folder renamed from /data/a to /data/b arrives here with the path /data/b, which is
      // stored even when no fresh bookmark could be made.
      if (auto fresh = makeDirectoryBookmark(path)) entry.bookmarkData = std::move(*fresh);
      entry.displayPath = path;
      repair.changed = true;
    }
    repair.list.append(std::move(entry));
  }
  sortFileSearchDirectories(repair.list);
  return repair;
}

// Uses the path resolved now, not the stored displayPath, so a moved folder is searched at its new
// place even before a repair.
QList<SearchableDirectoryScope>
resolvedStoredFileSearchScopes(const QList<SearchableDirectoryBookmark>& list) {
  QList<SearchableDirectoryScope> scopes;
  for (const SearchableDirectoryBookmark& entry : list) {
    const auto resolved = resolveDirectoryBookmark(entry.bookmarkData);
    const QString path = resolved ? normalizedFolderPath(resolved->path) : QString();
    if (path.isEmpty()) continue;
    scopes.append({entry.id, path, QUrl::fromLocalFile(path)});
  }
  // Sorted anew, since resolved paths can fall in another order than the stored ones.
  std::stable_sort(scopes.begin(), scopes.end(),
                   [](const SearchableDirectoryScope& a, const SearchableDirectoryScope& b) {
                     return text::localizedStandardCompare(a.displayPath, b.displayPath) < 0;
                   });
  return scopes;
}

QList<SearchableDirectoryScope>
resolvedFileSearchScopes(const QList<SearchableDirectoryBookmark>& list, FileSearchScopeMode mode,
                         bool fullDiskAccess) {
  QList<SearchableDirectoryScope> stored = resolvedStoredFileSearchScopes(list);
  if (mode != FileSearchScopeMode::fullDiskAccess || !fullDiskAccess) return stored;
  QList<SearchableDirectoryScope> scopes{wholeDiskSearchScope()};
  for (SearchableDirectoryScope& scope : stored) {
    // The first scope already covers "/": stored "/" and "/data" give the whole disk, then
    // "/data".
    if (!scope.isRoot()) scopes.append(std::move(scope));
  }
  return scopes;
}

AddFileSearchDirectoryOutcome addFileSearchDirectory(QList<SearchableDirectoryBookmark>& list,
                                                     const QString& path, const QDateTime& now) {
  const QString normalized = normalizedFolderPath(path);
  if (normalized.isEmpty() || !QFileInfo(normalized).isDir()) {
    return AddFileSearchDirectoryOutcome::notAFolder;
  }
  // Compared with where the entries resolve now, so an entry whose folder is gone does not block
  // adding.
  for (const SearchableDirectoryScope& scope : resolvedStoredFileSearchScopes(list)) {
    if (scope.displayPath == normalized) return AddFileSearchDirectoryOutcome::alreadyThere;
  }
  // Made before the list is touched, so a failure leaves it unchanged.
  auto bookmark = makeDirectoryBookmark(normalized);
  if (!bookmark) return AddFileSearchDirectoryOutcome::bookmarkFailed;
  list.append({QUuid::createUuid(), normalized, std::move(*bookmark), now});
  sortFileSearchDirectories(list);
  return AddFileSearchDirectoryOutcome::added;
}

bool removeFileSearchDirectory(QList<SearchableDirectoryBookmark>& list, QUuid id) {
  return list.removeIf([&](const SearchableDirectoryBookmark& entry) { return entry.id == id; }) >
         0;
}

} // namespace olvu
