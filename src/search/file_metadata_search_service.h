#pragma once

#include "foundation/published.h"
#include "foundation/request_token.h"
#include "search/file_name_pattern.h"
#include "search/file_search_types.h"
#include "search/file_system_name_scan.h"
#include "search/locate_search.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class MetadataIndex;
class WorkerPool;

// Which back ends serve a file-name query: only the added folders are walked, or a
// whole-disk search (the folders walked, the home index and the locate database asked).
enum class FileNameSearchStrategy { wholeDisk, fileSystemScan };

// Searches a file's contents for a query (the content mode); runs on a search worker.
using FileContentSearch = std::function<QList<FileSearchResultItem>(
    const QString& query, const QList<SearchableDirectoryScope>& scopes, qsizetype limit,
    const SearchCancelled& cancelled)>;

// What the service searches with. Any part may be missing: it then adds no hits.
struct FileSearchBackends {
  std::shared_ptr<MetadataIndex> homeIndex;
  std::optional<LocateCommand> locate;
  FileContentSearch contentSearch;
  WorkerPool* pool = nullptr; // none: the app-wide pool
};

// File search for a view: `search` on every query change, `cancel` when the query is
// cleared or the view closes; the view draws `results`, `isSearching`, `statusMessage` and
// `currentSearchLocationText`. One search runs at a time; a newer `search` or `cancel`
// supersedes it and its hits are never published. GUI thread.
class FileMetadataSearchService final : public QObject {
  Q_OBJECT
public:
  static constexpr qsizetype kResultLimit = 200;
  static constexpr qsizetype kCandidateLimit = 1000;

  explicit FileMetadataSearchService(FileSearchBackends backends, QObject* parent = nullptr);
  ~FileMetadataSearchService() override;

  Published<QList<FileSearchResultItem>> results{{}};
  Published<bool> isSearching{false};
  Published<std::optional<QString>> statusMessage{std::nullopt};
  Published<std::optional<QString>> currentSearchLocationText{std::nullopt};

  void search(const QString& queryText, FileSearchMode mode,
              const QList<SearchableDirectoryScope>& scopes);
  void cancel();

  // --- pure rules -----------------------------------------------------------------------
  static FileNameSearchStrategy
  fileNameSearchStrategy(const QList<SearchableDirectoryScope>& scopes);
  // Where a search looks, for display: the paths joined with " · "; none without paths.
  static std::optional<QString>
  searchLocationDisplayText(const QList<SearchableDirectoryScope>& scopes);
  // "no match" for 0, "too many" from `limit` on, none otherwise.
  static std::optional<QString> statusText(qsizetype count, qsizetype limit);
  // The hits of a file-name search, ranked, at most kResultLimit (runs on any thread).
  static QList<FileSearchResultItem> fileNameHits(const FileSearchBackends& backends,
                                                  const QString& query,
                                                  const QList<SearchableDirectoryScope>& scopes,
                                                  const SearchCancelled& cancelled);

private:
  void cancelCurrentSearch();
  void publish(quint64 token, const QList<FileSearchResultItem>& hits);

  FileSearchBackends backends_;
  RequestToken token_;
  std::shared_ptr<std::atomic_bool> cancelled_;
};

} // namespace olvu
