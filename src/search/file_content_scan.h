#pragma once

#include "search/file_search_types.h"
#include "search/file_system_name_scan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace olvu {

class Clock;
class FileTextCache;
class FileTextReader;
class MetadataIndex;

// The content search: the documents the reader can read, from the home index for the
// whole disk and from a walk of each added folder (hidden entries skipped, links not
// followed), newest first, each one's text taken from the cache or read and cached, and
// kept when it holds every word of the query, case and accents ignored. A scan stops at
// `limit` hits, when cancelled, or after kScanLimit with what it found by then.
class FileContentScan {
public:
  static constexpr std::chrono::seconds kScanLimit{10};

  FileContentScan(std::shared_ptr<const FileTextReader> reader,
                  std::shared_ptr<FileTextCache> cache, std::shared_ptr<MetadataIndex> homeIndex,
                  Clock& clock);

  // Runs on a search worker; any number at once.
  QList<FileSearchResultItem> search(const QString& query,
                                     const QList<SearchableDirectoryScope>& scopes, qsizetype limit,
                                     const SearchCancelled& cancelled) const;

  // The folded words a text must all hold; none for a query of blanks.
  static QStringList queryWords(const QString& query);

private:
  std::shared_ptr<const FileTextReader> reader_;
  std::shared_ptr<FileTextCache> cache_;
  std::shared_ptr<MetadataIndex> homeIndex_;
  Clock& clock_;
};

} // namespace olvu
