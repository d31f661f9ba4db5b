#include "backup/clipboard_backup_duplicate_keys.h"

#include "backup/clipboard_backup_merge.h"
#include "foundation/text/trimming.h"
#include "foundation/worker_pool.h"
#include "model/clipboard_item.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace olvu {
namespace {

// A text's key is its text hash; any other record without a stored hash is keyed by content.
bool needsContent(const ClipboardBackupRecord& r) {
  const bool isText =
      enumFromRaw<ClipboardContentType>(r.contentTypeRaw)
          .transform([](ClipboardContentType t) {
            return t == ClipboardContentType::Text || t == ClipboardContentType::Link;
          })
          .value_or(false);
  return !isText && text::trimmedWhitespaceAndNewlines(r.contentHash).isEmpty();
}

// The chunks of one hashing pass, taken in turn by whoever comes first. A pool job that starts
// after the last chunk was taken finds nothing to do and touches neither archive nor keys,
// which may be gone by then; that is why it holds only this.
struct Chunks {
  const ClipboardBackupArchiveReader* archive = nullptr;
  std::vector<QString>* keys = nullptr;
  std::vector<char>* byContent = nullptr;
  size_t chunkSize = 0;
  size_t count = 0;
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable allDone;
  size_t done = 0;

  void work() {
    for (size_t chunk = next++; chunk < count; chunk = next++) {
      const size_t end = std::min(keys->size(), (chunk + 1) * chunkSize);
      for (size_t i = chunk * chunkSize; i < end; ++i) {
        const ClipboardBackupRecord fields = archive->fields(i);
        if (needsContent(fields))
          (*byContent)[i] = 1;
        else
          (*keys)[i] = clipboardBackupDuplicateKey(fields);
      }
      std::lock_guard lock(mutex);
      if (++done == count) allDone.notify_all();
    }
  }
};

} // namespace

std::expected<std::vector<QString>, ClipboardBackupOperationError>
clipboardBackupDuplicateKeys(ClipboardBackupArchiveReader& archive, WorkerPool& pool,
                             size_t chunkSize) {
  const size_t total = archive.items().size();
  std::vector<QString> keys(total);
  std::vector<char> byContent(total, 0);
  auto chunks = std::make_shared<Chunks>();
  chunks->archive = &archive;
  chunks->keys = &keys;
  chunks->byContent = &byContent;
  chunks->chunkSize = std::max<size_t>(chunkSize, 1);
  chunks->count = (total + chunks->chunkSize - 1) / chunks->chunkSize;
  const size_t helpers = std::min<size_t>(chunks->count, size_t(std::max(pool.maxThreads(), 1))) -
                         std::min<size_t>(chunks->count, 1);
  for (size_t h = 0; h < helpers; ++h)
    pool.start([chunks] { chunks->work(); });
  chunks->work();
  std::unique_lock lock(chunks->mutex);
  chunks->allDone.wait(lock, [&] { return chunks->done == chunks->count; });
  lock.unlock();

  for (size_t i = 0; i < total; ++i) {
    if (!byContent[i]) continue;
    auto full = archive.record(i);
    if (!full) return std::unexpected(full.error());
    keys[i] = clipboardBackupDuplicateKey(*full);
  }
  return keys;
}

} // namespace olvu
