#pragma once

#include "search/file_name_pattern.h"
#include "search/file_search_types.h"
#include "search/file_system_name_scan.h"

#include <QList>
#include <QString>

#include <functional>

namespace olvu {

// A file an index knows, with its size and modification time as last walked.
struct IndexedFile {
  QString path;
  qint64 size = 0;
  qint64 modifiedMs = 0;

  bool operator==(const IndexedFile&) const = default;
};

// A ready index of file names below one folder, asked by whole-disk searches for the part
// of the disk it covers (the rest comes from the locate database).
class MetadataIndex {
public:
  virtual ~MetadataIndex() = default;
  // The folder it covers; paths below it are its to answer.
  virtual QString root() const = 0;
  // Names matching every pattern, at most `limit`, each checked on disk before it is
  // returned. Called on a search worker; may wait for a first build (giving up when
  // `cancelled`).
  virtual QList<FileSearchResultItem> searchNames(const CompiledFileNamePatterns& patterns,
                                                  qsizetype limit,
                                                  const SearchCancelled& cancelled) = 0;
  // Every file (not folder) whose name `accepts`, in index order, not checked on disk (the
  // content search reads them anyway). Same thread and waiting rules as searchNames.
  virtual QList<IndexedFile> files(const std::function<bool(const QString& name)>& accepts,
                                   const SearchCancelled& cancelled) = 0;
};

} // namespace olvu
