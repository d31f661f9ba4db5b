#pragma once

#include "foundation/file_backed_pages.h"

#include <QtGlobal>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace olvu {

// Keeps many small byte blocks (the search index's per-item forms) in a few large chunks, so
// each costs its own bytes and no allocator header or rounding. A block too large for a
// chunk gets an allocation of its own. Released blocks leave holes until `compact` moves the
// live ones together; `wantsCompaction` says when that pays. The chunks come from `pages`
// when given (so they can be let go from memory between uses), else from the heap. One thread.
class QuickPasteFormArena {
public:
  explicit QuickPasteFormArena(std::shared_ptr<FileBackedPages> pages = nullptr)
      : pages_(std::move(pages)) {}
  QuickPasteFormArena(QuickPasteFormArena&&) = default;
  QuickPasteFormArena& operator=(QuickPasteFormArena&&) = default;

  // Copies `bytes` in and returns where they are kept (null for no bytes). The address
  // stays valid until the block is released or the arena compacted.
  char* keep(std::string_view bytes);
  // The block of `size` bytes at `at` is no longer used.
  void release(const char* at, size_t size);
  // A quarter as much is released as is live (and enough to matter): a compaction then
  // copies at most four bytes for each byte it wins back.
  bool wantsCompaction() const;
  // Moves the live blocks into fresh chunks. `forEachBlock(move)` must call `move(at, size)`
  // for each live block, which returns the block's new address.
  template <class ForEachBlock> void compact(ForEachBlock forEachBlock) {
    QuickPasteFormArena fresh(pages_);
    forEachBlock(
        [&](const char* at, size_t size) -> char* { return fresh.takeOver(*this, at, size); });
    *this = std::move(fresh);
  }
  void clear();
  // The bytes allocated: whole chunks and the large blocks with their headers.
  qint64 memoryBytes() const;
  qint64 liveBytes() const { return live_; }

  static constexpr size_t kChunkSize = 256 * 1024;
  // Blocks from this size on get an allocation of their own.
  static constexpr size_t kLargeBlock = kChunkSize / 8;

private:
  // Keeps the block of `from` at `at` here: large ones change owner, small ones are copied.
  char* takeOver(QuickPasteFormArena& from, const char* at, size_t size);

  // A chunk or large block gives its memory back where it came from.
  struct BlockFree {
    std::shared_ptr<FileBackedPages> pages;
    size_t size = 0;
    void operator()(char* at) const;
  };
  using Block = std::unique_ptr<char[], BlockFree>;
  Block newBlock(size_t size) const;

  std::vector<Block> chunks_;
  std::shared_ptr<FileBackedPages> pages_;
  size_t usedInLast_ = 0; // bytes handed out of the last chunk
  std::unordered_map<const char*, Block> large_;
  qint64 largeAllocated_ = 0; // the large blocks' bytes with the allocator's headers
  qint64 live_ = 0;
  qint64 released_ = 0; // bytes released in the chunks since they were filled
};

} // namespace olvu
