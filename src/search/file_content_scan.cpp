/*
 * Finds the documents whose folded text contains the words of a query. A search folds the query,
 * gathers candidates from the home index and from folder walks into one list, sorts that list
 * newest first, then tests the texts one by one, asking the cache before the reader. A set of seen
 * paths is shared by the scopes, so a file reached through two of them is tested once. The working
 * state is local to a call; the reader, cache, index and clock are shared between calls.
 */
#include "search/file_content_scan.h"

#include "foundation/clock.h"
#include "search/file_name_pattern.h"
#include "search/file_text_cache.h"
#include "search/file_text_reader.h"
#include "search/metadata_index.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace olvu {

namespace {

// Adds to `out` and `seen` instead of returning a list, so scopes handled earlier already count as
// seen here.
void walkScope(const QString& root, const FileTextReader& reader, QList<IndexedFile>& out,
               QSet<QString>& seen, const SearchCancelled& cancelled) {
  // Without QDir::Hidden hidden entries are neither listed nor entered; NoSymLinks leaves
  // out links to files, and without FollowSymlinks linked folders are not entered.
  QDirIterator it(root, QDir::Files | QDir::NoSymLinks | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    if (cancelled && cancelled()) return;
    it.next();
    const QFileInfo info = it.fileInfo();
    const QString path = info.filePath();
    if (!reader.canRead(path) || seen.contains(path)) continue;
    seen.insert(path);
    out.append({path, info.size(), info.lastModified().toMSecsSinceEpoch()});
  }
}

// A plain substring test: the word "port" is found in "report". Text and words must have gone
// through the same folding.
bool holdsEveryWord(const QString& text, const QStringList& words) {
  return std::all_of(words.begin(), words.end(),
                     [&](const QString& word) { return text.contains(word); });
}

} // namespace

FileContentScan::FileContentScan(std::shared_ptr<const FileTextReader> reader,
                                 std::shared_ptr<FileTextCache> cache,
                                 std::shared_ptr<MetadataIndex> homeIndex, Clock& clock)
    : reader_(std::move(reader)), cache_(std::move(cache)), homeIndex_(std::move(homeIndex)),
      clock_(clock) {}

QStringList FileContentScan::queryWords(const QString& query) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList words;
  for (const QString& word : query.split(blanks, Qt::SkipEmptyParts)) {
    // An empty word would be contained in any text, so a word that folds to nothing is dropped.
    QString folded = foldedForFileSearch(word);
    if (!folded.isEmpty()) words << std::move(folded);
  }
  return words;
}

QList<FileSearchResultItem> FileContentScan::search(const QString& query,
                                                    const QList<SearchableDirectoryScope>& scopes,
                                                    qsizetype limit,
                                                    const SearchCancelled& cancelled) const {
  QList<FileSearchResultItem> hits;
  const QStringList words = queryWords(query);
  if (words.isEmpty()) return hits;
  const auto started = clock_.monotonic();
  const auto stopped = [&] {
    // An empty `cancelled` is allowed and means the caller cannot cancel; calling an empty
    // std::function would throw.
    return (cancelled && cancelled()) || clock_.monotonic() - started >= kScanLimit;
  };

  QList<IndexedFile> documents;
  QSet<QString> seen;
  for (const SearchableDirectoryScope& scope : scopes) {
    if (stopped()) return hits;
    if (scope.isRoot()) {
      if (!homeIndex_) continue;
      const FileTextReader& reader = *reader_;
      for (IndexedFile& file : homeIndex_->files(
               [&](const QString& name) { return reader.canRead(name); }, cancelled)) {
        if (seen.contains(file.path)) continue;
        seen.insert(file.path);
        documents.append(std::move(file));
      }
    } else {
      walkScope(scope.url.toLocalFile(), *reader_, documents, seen, cancelled);
    }
  }
  // Sorting has to come before matching: the loop below ends at `limit` hits or when time runs
  // out, and the documents left untested should be the oldest.
  std::stable_sort(
      documents.begin(), documents.end(),
      [](const IndexedFile& a, const IndexedFile& b) { return a.modifiedMs > b.modifiedMs; });

  for (const IndexedFile& document : documents) {
    if (hits.size() >= limit || stopped()) break;
    // The index may be minutes old: the file as it is now decides what text is current.
    const QFileInfo info(document.path);
    if (!info.isFile()) continue;
    // Size and modification time are part of the key, so text cached before an edit that changes
    // either is not found for the edited file.
    const FileTextCache::Key key{document.path, info.size(),
                                 info.lastModified().toMSecsSinceEpoch()};
    std::optional<QString> text = cache_->find(key);
    if (!text) {
      const std::optional<QString> read = reader_->read(document.path);
      // A file that cannot be read is cached as empty text. No query word is empty, so it cannot
      // match, and while its cache entry lasts it is not read again until its size or time
      // changes.
      text = read ? foldedForFileSearch(*read) : QString();
      cache_->insert(key, *text);
    }
    if (holdsEveryWord(*text, words)) hits.append(fileSearchResultItem(info, true));
  }
  return hits;
}

} // namespace olvu
