/*
 * Keeps images in a list ordered by last use, with a hash from key to list node, so a lookup needs
 * no search. Insertion and removal must update list, hash and running cost together.
 */
#include "capture/lru_image_cache.h"

namespace olvu {

void LruImageCache::insert(const QString& key, const QImage& image, qint64 cost) {
  // Done before the cost check, so an image too large to keep still drops the older one under its
  // key.
  remove(key);
  if (cost > costLimit_) return; // would evict everything and still not fit
  entries_.push_front({key, image, cost});
  index_.insert(key, entries_.begin());
  totalCost_ += cost;
  evict();
}

QImage LruImageCache::object(const QString& key) {
  const auto it = index_.constFind(key);
  if (it == index_.constEnd()) return {};
  // Splicing moves the node and leaves the stored iterator valid.
  entries_.splice(entries_.begin(), entries_, *it);
  return entries_.front().image;
}

void LruImageCache::remove(const QString& key) {
  const auto it = index_.constFind(key);
  if (it == index_.constEnd()) return;
  totalCost_ -= (*it)->cost;
  entries_.erase(*it);
  index_.erase(it);
}

void LruImageCache::clear() {
  entries_.clear();
  index_.clear();
  totalCost_ = 0;
}

void LruImageCache::evict() {
  while (!entries_.empty() && (int(entries_.size()) > countLimit_ || totalCost_ > costLimit_)) {
    totalCost_ -= entries_.back().cost;
    index_.remove(entries_.back().key);
    entries_.pop_back();
  }
}

} // namespace olvu
