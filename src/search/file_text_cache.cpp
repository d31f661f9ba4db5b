/*
 * Holds texts in a list ordered by use, with a hash from path to list node, so one path has at
 * most one entry. One mutex guards the list, the hash and the byte count, which have to change
 * together.
 */
#include "search/file_text_cache.h"

namespace olvu {

namespace {

// What an entry holds on the heap, near enough: both strings and the list and hash nodes.
qsizetype entryBytes(const QString& path, const QString& text) {
  // For example, a path of 10 characters and a text of 100 count as 110 * 2 + 96 = 316 bytes.
  return (path.size() + text.size()) * qsizetype(sizeof(QChar)) + 96;
}

} // namespace

std::optional<QString> FileTextCache::find(const Key& key) {
  std::lock_guard lock(mutex_);
  const auto found = byPath_.constFind(key.path);
  if (found == byPath_.constEnd()) return std::nullopt;
  const Entries::iterator it = *found;
  if (it->key.size != key.size || it->key.modifiedMs != key.modifiedMs) {
    eraseLocked(it); // that version of the file is gone
    return std::nullopt;
  }
  // splice moves the node without invalidating its iterator, so the hash needs no update.
  entries_.splice(entries_.begin(), entries_, it);
  return it->text;
}

void FileTextCache::insert(const Key& key, QString text) {
  const qsizetype size = entryBytes(key.path, text);
  std::lock_guard lock(mutex_);
  if (const auto found = byPath_.constFind(key.path); found != byPath_.constEnd()) {
    eraseLocked(*found);
  }
  // Refused only after the old version was dropped; letting it in would push out the other entries
  // and then itself.
  if (size > maxBytes_) return;
  entries_.push_front({key, std::move(text), size});
  byPath_.insert(key.path, entries_.begin());
  bytes_ += size;
  // Ends with the new entry at the latest, since that one fits the budget by itself.
  while (bytes_ > maxBytes_)
    eraseLocked(std::prev(entries_.end()));
}

// The caller holds mutex_. The path is read from the node, so the node goes last.
void FileTextCache::eraseLocked(Entries::iterator it) {
  bytes_ -= it->bytes;
  byPath_.remove(it->key.path);
  entries_.erase(it);
}

qsizetype FileTextCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

qsizetype FileTextCache::count() const {
  std::lock_guard lock(mutex_);
  return byPath_.size();
}

} // namespace olvu
