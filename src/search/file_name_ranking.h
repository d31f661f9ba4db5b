#pragma once

#include "search/file_name_pattern.h"
#include "search/file_search_types.h"

#include <QList>
#include <QString>

#include <limits>
#include <optional>

namespace olvu {

// How well a name matches one query word; a lower number is better, and the order adds
// numbers up, so they must stay as they are.
enum class FileNameMatchQuality : int {
  exactName = 0,
  exactBaseName = 1,
  namePrefix = 2,
  wordBoundary = 3,
  nameSubstring = 4,
  pinyinPrefix = 5,
  pinyinSubstring = 6,
  wildcardMatch = 7,
  noMatch = 8,
};

struct FileNameMatchGrade {
  FileNameMatchQuality quality = FileNameMatchQuality::noMatch;
  qint64 index = std::numeric_limits<qint64>::max(); // character offset of the match

  bool operator==(const FileNameMatchGrade&) const = default;
};

// The offset (in characters) where the folded `pattern` starts a word of `name`: at the
// start, after a character that is not a letter or number, or at a camel-case hump.
std::optional<qint64> wordBoundaryMatchIndex(const QString& pattern, const QString& name);

FileNameMatchGrade fileNameMatchQuality(const QString& name, const FileNameSearchPattern& pattern);
FileNameMatchGrade fileNameMatchQuality(const QString& name,
                                        const CompiledFileNamePatterns& patterns,
                                        qsizetype patternIndex);

// Best grades first (worst grade, then sum, then best index), then folders, newer, shallower,
// by name and by path in the file manager's order; stable; cut to `limit`.
QList<FileSearchResultItem> sortedFileNameResults(QList<FileSearchResultItem> hits,
                                                  const CompiledFileNamePatterns& patterns,
                                                  qsizetype limit);

// Folders before everything else, each group in its order.
QList<FileSearchResultItem> foldersFirst(const QList<FileSearchResultItem>& hits);

} // namespace olvu
