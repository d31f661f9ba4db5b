#pragma once

#include <QHash>
#include <QString>

#include <list>
#include <mutex>
#include <optional>

namespace olvu {

// Folded document texts kept between content searches, each under the path, size and
// modification time it was read at (a changed file is read again), least recently used
// dropped first once the texts pass the byte budget. A file that gave no text is kept too,
// as an empty text, so it is not read on every search. Any thread.
class FileTextCache {
public:
  static constexpr qsizetype kDefaultMaxBytes = 64 * 1024 * 1024;

  struct Key {
    QString path;
    qint64 size = 0;
    qint64 modifiedMs = 0;
  };

  explicit FileTextCache(qsizetype maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  // The text read for exactly this version of the file.
  std::optional<QString> find(const Key& key);
  void insert(const Key& key, QString text);
  qsizetype bytes() const;
  qsizetype count() const;

private:
  struct Entry {
    Key key;
    QString text;
    qsizetype bytes = 0;
  };
  using Entries = std::list<Entry>;

  void eraseLocked(Entries::iterator it);

  qsizetype maxBytes_;
  mutable std::mutex mutex_;
  Entries entries_; // most recently used first
  QHash<QString, Entries::iterator> byPath_;
  qsizetype bytes_ = 0;
};

} // namespace olvu
