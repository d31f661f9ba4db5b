#pragma once

#include "search/file_name_pattern.h"
#include "search/file_search_types.h"

#include <QList>

#include <functional>

namespace olvu {

// Asked between items; true stops the work where it is.
using SearchCancelled = std::function<bool()>;

// Walks each scope folder (the folder itself included) for names matching every pattern:
// hidden entries and everything below them skipped, links listed but never followed, a
// path reached twice (overlapping scopes) listed once. Keeps the first `limit` matches in
// walk order and returns them ranked.
QList<FileSearchResultItem> scanFileSystemByName(const CompiledFileNamePatterns& patterns,
                                                 const QList<SearchableDirectoryScope>& scopes,
                                                 qsizetype limit, const SearchCancelled& cancelled);

// The hits of several back ends in order, each path once, at most `limit`.
QList<FileSearchResultItem> mergeUniqueResults(const QList<QList<FileSearchResultItem>>& lists,
                                               qsizetype limit);

} // namespace olvu
