#pragma once

#include "foundation/error.h"

#include <QString>

struct sqlite3;
struct sqlite3_blob;

namespace olvu::persistence {

// Reads the first characters of stored texts through SQLite's incremental blob I/O, so a
// list of a history whose texts may be 100 MB each reads only the start of each: selecting
// `substr(text, 1, n)` makes SQLite load the whole value before it cuts it. One reader serves
// one column of one table; each row it reads moves its open handle to that row.
class TextPrefixReader {
public:
  TextPrefixReader(sqlite3* db, QString schemaName, QString table, QString column);
  ~TextPrefixReader();
  TextPrefixReader(const TextPrefixReader&) = delete;
  TextPrefixReader& operator=(const TextPrefixReader&) = delete;

  // The first `characters` characters (code points, as SQLite's substr counts them) of the
  // row's value, which must be a text or a blob (read as UTF-8).
  Expected<QString> prefix(qint64 rowid, int characters);

private:
  Expected<void> moveTo(qint64 rowid);

  sqlite3* db_ = nullptr;
  QByteArray schemaName_;
  QByteArray table_;
  QByteArray column_;
  sqlite3_blob* blob_ = nullptr;
};

} // namespace olvu::persistence
