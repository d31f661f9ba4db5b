#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <list>

namespace olvu {

// An in-memory image cache with a count limit and a total cost limit; the least recently used
// entries go first. One thread (the GUI thread).
class LruImageCache {
public:
  LruImageCache(int countLimit, qint64 costLimit)
      : countLimit_(countLimit), costLimit_(costLimit) {}

  void insert(const QString& key, const QImage& image, qint64 cost);
  // The image, marked as just used; a null image when absent.
  QImage object(const QString& key);
  void remove(const QString& key);
  void clear();
  int count() const { return int(entries_.size()); }
  qint64 totalCost() const { return totalCost_; }

private:
  struct Entry {
    QString key;
    QImage image;
    qint64 cost;
  };
  void evict();

  int countLimit_;
  qint64 costLimit_;
  qint64 totalCost_ = 0;
  std::list<Entry> entries_; // most recently used first
  QHash<QString, std::list<Entry>::iterator> index_;
};

} // namespace olvu
