/*
 * Stores byte strings for its owner: small ones packed one after another into shared chunks, large
 * ones in blocks of their own. Releasing a large string frees its block, while a small one is only
 * counted until `wantsCompaction` reports that enough is wasted.
 */
#include "quickpaste/data/quick_paste_form_arena.h"

#include <cstring>

namespace olvu {
namespace {

// What the allocator hands out for a block of `size` bytes: its header, rounded up to 16.
qint64 allocated(size_t size) {
  // 24 bytes become 32, and 25 become 48.
  return qint64((size + 8 + 15) & ~size_t(15));
}

} // namespace

// The block must go back to the source it came from, with the size it was allocated with.
void QuickPasteFormArena::BlockFree::operator()(char* at) const {
  if (pages) {
    pages->deallocate(at, size);
  } else {
    delete[] at;
  }
}

QuickPasteFormArena::Block QuickPasteFormArena::newBlock(size_t size) const {
  if (pages_) return Block(static_cast<char*>(pages_->allocate(size)), BlockFree{pages_, size});
  return Block(new char[size], BlockFree{nullptr, size});
}

char* QuickPasteFormArena::keep(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  live_ += qint64(bytes.size());
  char* at = nullptr;
  if (bytes.size() >= kLargeBlock) {
    Block block = newBlock(bytes.size());
    at = block.get();
    large_.emplace(at, std::move(block));
    largeAllocated_ += allocated(bytes.size());
  } else {
    // Strings do not span chunks, so a fresh chunk must hold any size below `kLargeBlock`.
    if (chunks_.empty() || kChunkSize - usedInLast_ < bytes.size()) {
      // The rest of the last chunk stays unused: counted as released, so it is won back.
      if (!chunks_.empty()) released_ += qint64(kChunkSize - usedInLast_);
      chunks_.push_back(newBlock(kChunkSize));
      usedInLast_ = 0;
    }
    at = chunks_.back().get() + usedInLast_;
    usedInLast_ += bytes.size();
  }
  std::memcpy(at, bytes.data(), bytes.size());
  return at;
}

// `size` must be the length given to `keep`, as it selects the branch and corrects the counts.
void QuickPasteFormArena::release(const char* at, size_t size) {
  if (!at || size == 0) return;
  live_ -= qint64(size);
  if (size >= kLargeBlock) {
    if (large_.erase(at)) largeAllocated_ -= allocated(size);
  } else {
    released_ += qint64(size);
  }
}

bool QuickPasteFormArena::wantsCompaction() const {
  // At least one chunk's worth must be released, and more than a quarter of the live bytes.
  return released_ >= qint64(kChunkSize) && released_ > live_ / 4;
}

char* QuickPasteFormArena::takeOver(QuickPasteFormArena& from, const char* at, size_t size) {
  if (size < kLargeBlock) return keep({at, size});
  const auto block = from.large_.find(at);
  if (block == from.large_.end()) return keep({at, size});
  // A large block changes owner without a copy, so its address stays valid.
  char* const kept = block->second.get();
  large_.emplace(kept, std::move(block->second));
  from.large_.erase(block);
  from.largeAllocated_ -= allocated(size);
  largeAllocated_ += allocated(size);
  live_ += qint64(size);
  return kept;
}

// Every pointer handed out before becomes invalid; the page source is kept.
void QuickPasteFormArena::clear() {
  *this = QuickPasteFormArena(pages_);
}

qint64 QuickPasteFormArena::memoryBytes() const {
  return qint64(chunks_.size()) * allocated(kChunkSize) + largeAllocated_;
}

} // namespace olvu
