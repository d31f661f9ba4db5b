#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace olvu {

// Memory for large, long-lived structures kept between uses (the clipboard search's index),
// in pages of an unlinked private file mapped shared: once the process has no use for them
// for a while, `releaseResident` hands their pages to the kernel's page cache, where they stay
// in the file and the kernel may write them out and reclaim them; the next touch faults them
// back. Anonymous memory cannot be let go without losing its bytes.
//
// The file is made with O_TMPFILE (mode 0600, never named, gone with the process) in
// `folder`; space is reserved with posix_fallocate before a region is mapped, so a full disk
// fails the allocation (which then falls back to the heap) rather than raising SIGBUS on a
// later write. When no file can be made (no folder, a file system without O_TMPFILE), every
// allocation comes from the heap and `releaseResident` releases nothing. Any thread.
class FileBackedPages {
public:
  // `folder`: where the unlinked file is made; empty for heap memory only.
  explicit FileBackedPages(const QString& folder);
  ~FileBackedPages();
  FileBackedPages(const FileBackedPages&) = delete;
  FileBackedPages& operator=(const FileBackedPages&) = delete;

  static std::shared_ptr<FileBackedPages> make(const QString& folder) {
    return std::make_shared<FileBackedPages>(folder);
  }

  // `size` bytes, aligned for any type. Blocks of a page or more come from the file, when
  // there is one and it has room; smaller ones and the rest from the heap.
  void* allocate(size_t size);
  // Gives back a block `allocate` returned; its file space is freed.
  void deallocate(void* at, size_t size);

  // Drops the process's resident copies of every block in the file; their bytes stay.
  void releaseResident();
  // Maps every block's pages back in, ahead of a use that would otherwise pay for them on its
  // first touch of each page. Only a touch maps them for good: pages mapped by
  // MADV_POPULATE_READ still cost their first reader as much as a fault.
  void restoreResident();

  bool isFileBacked() const { return fd_ >= 0; }
  // The bytes of the blocks mapped from the file now.
  qint64 mappedBytes() const;

private:
  struct Region {
    off_t offset = 0;
    size_t size = 0;
  };
  void* mapRegion(size_t size);

  int fd_ = -1;
  size_t pageSize_ = 4096;
  mutable std::mutex mutex_;
  std::map<void*, Region> mapped_;
  // Freed file regions by size, taken again by blocks of the same size (chunks mostly).
  std::map<size_t, std::vector<off_t>> free_;
  off_t end_ = 0; // the file's length handed out so far
};

// A standard allocator over FileBackedPages (heap memory without one): for containers whose
// storage should go with the pages.
template <class T> class FileBackedAllocator {
public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  FileBackedAllocator() = default;
  explicit FileBackedAllocator(std::shared_ptr<FileBackedPages> pages) : pages_(std::move(pages)) {}
  template <class U>
  FileBackedAllocator(const FileBackedAllocator<U>& other) : pages_(other.pages()) {}

  T* allocate(size_t count) {
    if (!pages_) return std::allocator<T>().allocate(count);
    return static_cast<T*>(pages_->allocate(count * sizeof(T)));
  }
  void deallocate(T* at, size_t count) {
    if (!pages_) return std::allocator<T>().deallocate(at, count);
    pages_->deallocate(at, count * sizeof(T));
  }
  const std::shared_ptr<FileBackedPages>& pages() const { return pages_; }

  template <class U> bool operator==(const FileBackedAllocator<U>& other) const {
    return pages_ == other.pages();
  }

private:
  std::shared_ptr<FileBackedPages> pages_;
};

} // namespace olvu
