#pragma once

#include "search/file_name_pattern.h"
#include "search/file_search_types.h"
#include "search/file_system_name_scan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// The system's file-name database, asked through plocate. `program` and `database` are for
// tests (a private database made with updatedb); an empty database means the system's.
struct LocateCommand {
  QString program = QStringLiteral("plocate");
  QString database;
};

// What plocate is given for one query word: plain words as they are (a case-insensitive
// substring of the name); a word with "*" or with plocate's own glob characters as a glob of
// the whole name, "*…*", its glob characters escaped and our wildcards as "?" (one) and
// "??*" (two or more).
QString locateWordPattern(const FileNameSearchPattern& pattern);

// The argument list of one search; the words come after "--", so none is read as an option.
QStringList locateArguments(const LocateCommand& command, const QStringList& words);

// Runs plocate for `words` (each pattern's own text, see locateWordPattern), reading the
// NUL-separated paths as they come and stopping it at `limit` kept paths or when
// `cancelled`. A path is kept when it lies in one of `roots` ("/" takes everything) and in
// none of `excluded` (answered elsewhere), has no hidden component below its root, still
// exists and its name matches `patterns`. No program or no database: no hits.
QList<FileSearchResultItem> searchLocateDatabase(const LocateCommand& command,
                                                 const CompiledFileNamePatterns& patterns,
                                                 const QStringList& roots,
                                                 const QStringList& excluded, qsizetype limit,
                                                 const SearchCancelled& cancelled);

// True when the path lies in `root` (or is it) and no component below the root starts with
// a dot.
bool isVisibleInside(const QString& path, const QString& root);

} // namespace olvu
