/*
 * Finds files by name by walking the disk directly, and joins hit lists from several sources. In
 * both jobs a set of paths keeps the first occurrence and drops later ones. A cancelled walk still
 * returns the hits found so far, ranked.
 */
#include "search/file_system_name_scan.h"

#include "search/file_name_ranking.h"

#include <QDirIterator>
#include <QSet>

namespace olvu {

QList<FileSearchResultItem> scanFileSystemByName(const CompiledFileNamePatterns& patterns,
                                                 const QList<SearchableDirectoryScope>& scopes,
                                                 qsizetype limit,
                                                 const SearchCancelled& cancelled) {
  QList<FileSearchResultItem> hits;
  QSet<QString> kept;
  const auto consider = [&](const QFileInfo& info) {
    if (!patterns.matchesName(info.fileName())) return;
    const QString path = info.filePath();
    // Paths are compared as text: the scopes /data and /data/in both reach /data/in/x, which is
    // kept once.
    if (kept.contains(path)) return;
    kept.insert(path);
    hits.append(fileSearchResultItem(info, true));
  };
  for (const SearchableDirectoryScope& scope : scopes) {
    // `cancelled` may be an empty function, so it is tested before the call. This check also ends
    // the outer loop after the inner one was cancelled.
    if (hits.size() >= limit || (cancelled && cancelled())) break;
    const QString root = scope.url.toLocalFile();
    const QFileInfo rootInfo(root);
    // The iterator lists only what is below the root, so the root itself is considered here.
    if (rootInfo.exists()) consider(rootInfo);
    // Without QDir::Hidden hidden entries are neither listed nor entered; without
    // FollowSymlinks a link to a folder is listed but not walked, so a loop cannot form.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (hits.size() < limit && it.hasNext()) {
      if (cancelled && cancelled()) break;
      it.next();
      consider(it.fileInfo());
    }
  }
  return sortedFileNameResults(std::move(hits), patterns, limit);
}

// Earlier lists win: with limit 3, the paths a, b and then b, c, d give a, b, c.
QList<FileSearchResultItem> mergeUniqueResults(const QList<QList<FileSearchResultItem>>& lists,
                                               qsizetype limit) {
  QList<FileSearchResultItem> merged;
  QSet<QString> kept;
  for (const auto& list : lists) {
    for (const FileSearchResultItem& hit : list) {
      if (merged.size() >= limit) return merged;
      if (kept.contains(hit.path)) continue;
      kept.insert(hit.path);
      merged.append(hit);
    }
  }
  return merged;
}

} // namespace olvu
