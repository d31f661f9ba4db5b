/*
 * Runs file searches on a worker pool and publishes the outcome of the latest one. A search resets
 * the published state, checks the input and submits a job; the hits come back through `publish`.
 * Two guards retire an older search: a shared flag tells its worker to stop early, and a token
 * makes `publish` drop hits that still arrive. File-name queries merge and rank several sources,
 * while content queries go to a callback and are only regrouped with folders first.
 */
#include "search/file_metadata_search_service.h"

#include "foundation/app_localization.h"
#include "foundation/text/trimming.h"
#include "foundation/worker_pool.h"
#include "search/file_name_ranking.h"
#include "search/metadata_index.h"

#include <QDir>

namespace olvu {

FileMetadataSearchService::FileMetadataSearchService(FileSearchBackends backends, QObject* parent)
    : QObject(parent), backends_(std::move(backends)) {}

// The job holds its own copies of the back ends and the flag, so raising the flag is enough here;
// nothing waits for the worker.
FileMetadataSearchService::~FileMetadataSearchService() {
  cancelCurrentSearch();
}

void FileMetadataSearchService::cancelCurrentSearch() {
  token_.invalidate();
  // The flag is raised before the pointer is dropped. The job's callback shares ownership, so it
  // still sees the raised flag after the reset. The pointer is null when no search is running.
  if (cancelled_) cancelled_->store(true);
  cancelled_.reset();
  isSearching.set(false);
  currentSearchLocationText.set(std::nullopt);
}

void FileMetadataSearchService::cancel() {
  cancelCurrentSearch();
  results.set({});
  statusMessage.set(std::nullopt);
}

void FileMetadataSearchService::search(const QString& queryText, FileSearchMode mode,
                                       const QList<SearchableDirectoryScope>& scopes) {
  const QString query = text::trimmedWhitespaceAndNewlines(queryText);
  // Old hits and messages go before the input is checked, so a blank query leaves the same state
  // as `cancel`.
  cancel();
  if (query.isEmpty()) return;
  if (scopes.isEmpty()) {
    statusMessage.set(
        AppLocalization::currentString(QStringLiteral("请先在偏好设置中添加可搜索目录。")));
    return;
  }
  if (mode == FileSearchMode::fileName && fileNameSearchPatterns(query).isEmpty()) return;
  currentSearchLocationText.set(searchLocationDisplayText(scopes));
  isSearching.set(true);

  const quint64 token = token_.next();
  cancelled_ = std::make_shared<std::atomic_bool>(false);
  // Captures the flag itself and not the member, which the next search replaces; reading the
  // member would tie an old job to a newer search's flag.
  const SearchCancelled cancelled = [flag = cancelled_] { return flag->load(); };
  WorkerPool& pool = backends_.pool ? *backends_.pool : workerPool();
  // A local copy, so the job captures the value and does not reach into the service from the
  // worker thread.
  const FileSearchBackends backends = backends_;
  pool.submit(
      [=] {
        if (mode == FileSearchMode::fileName) {
          return fileNameHits(backends, query, scopes, cancelled);
        }
        if (!backends.contentSearch) return QList<FileSearchResultItem>{};
        return foldersFirst(backends.contentSearch(query, scopes, kResultLimit, cancelled));
      },
      this, [this, token](const QList<FileSearchResultItem>& hits) { publish(token, hits); },
      WorkPriority::Interactive);
}

void FileMetadataSearchService::publish(quint64 token, const QList<FileSearchResultItem>& hits) {
  // Without this check a late job would overwrite newer results and turn off `isSearching` while
  // the newer search still runs.
  if (!token_.isCurrent(token)) return;
  cancelled_.reset();
  results.set(hits);
  isSearching.set(false);
  currentSearchLocationText.set(std::nullopt);
  statusMessage.set(statusText(hits.size(), kResultLimit));
}

FileNameSearchStrategy
FileMetadataSearchService::fileNameSearchStrategy(const QList<SearchableDirectoryScope>& scopes) {
  // One root scope is enough for a whole-disk search, even beside added folders. An empty list
  // gives the file-system scan.
  return std::any_of(scopes.begin(), scopes.end(),
                     [](const SearchableDirectoryScope& scope) { return scope.isRoot(); })
             ? FileNameSearchStrategy::wholeDisk
             : FileNameSearchStrategy::fileSystemScan;
}

std::optional<QString> FileMetadataSearchService::searchLocationDisplayText(
    const QList<SearchableDirectoryScope>& scopes) {
  QStringList paths;
  for (const SearchableDirectoryScope& scope : scopes) {
    const QString path = text::trimmedWhitespaceAndNewlines(scope.displayPath);
    if (!path.isEmpty()) paths << path;
  }
  if (paths.isEmpty()) return std::nullopt;
  return paths.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> FileMetadataSearchService::statusText(qsizetype count, qsizetype limit) {
  if (count == 0) return AppLocalization::currentString(QStringLiteral("没有找到匹配结果。"));
  // The hits were cut to the limit before they are counted, so a count of 200 with a limit of 200
  // may mean exactly 200 or more; both get the message.
  if (count >= limit) {
    return AppLocalization::currentFormattedString(QStringLiteral("结果过多，仅显示前 %lld 条。"),
                                                   {QVariant::fromValue(qint64(limit))});
  }
  return std::nullopt;
}

QList<FileSearchResultItem>
FileMetadataSearchService::fileNameHits(const FileSearchBackends& backends, const QString& query,
                                        const QList<SearchableDirectoryScope>& scopes,
                                        const SearchCancelled& cancelled) {
  const CompiledFileNamePatterns patterns(fileNameSearchPatterns(query));
  if (patterns.patterns().isEmpty()) return {};
  QList<SearchableDirectoryScope> folders;
  for (const SearchableDirectoryScope& scope : scopes) {
    if (!scope.isRoot()) folders << scope;
  }
  if (fileNameSearchStrategy(scopes) == FileNameSearchStrategy::fileSystemScan) {
    // Up to 1000 candidates are asked for although 200 are returned, so that ranking chooses from
    // a wider set than the first 200 found.
    return sortedFileNameResults(scanFileSystemByName(patterns, scopes, kCandidateLimit, cancelled),
                                 patterns, kResultLimit);
  }
  // Whole disk: the added folders first (they win duplicates), then the home index, then
  // the locate database for everything outside home.
  QList<QList<FileSearchResultItem>> lists;
  if (!folders.isEmpty())
    lists << scanFileSystemByName(patterns, folders, kCandidateLimit, cancelled);
  if (backends.homeIndex && !(cancelled && cancelled())) {
    lists << backends.homeIndex->searchNames(patterns, kCandidateLimit, cancelled);
  }
  if (backends.locate && !(cancelled && cancelled())) {
    // The home index covers its own root, so the locate search leaves that folder out. Without an
    // index nothing is excluded, and locate covers home as well.
    const QStringList excluded =
        backends.homeIndex ? QStringList{backends.homeIndex->root()} : QStringList{};
    lists << searchLocateDatabase(*backends.locate, patterns, {QStringLiteral("/")}, excluded,
                                  kCandidateLimit, cancelled);
  }
  // Skips the merge and the ranking for a search that has been cancelled.
  if (cancelled && cancelled()) return {};
  return sortedFileNameResults(mergeUniqueResults(lists, kCandidateLimit), patterns, kResultLimit);
}

} // namespace olvu
