#include "foundation/file_backed_pages.h"

#include "foundation/spill_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace olvu {
namespace {

// Frees the disk space behind a region whose bytes are no longer wanted.
void punchHole(int fd, off_t offset, size_t size) {
#if defined(FALLOC_FL_PUNCH_HOLE)
  (void)::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, off_t(size));
#else
  (void)fd, (void)offset, (void)size;
#endif
}

} // namespace

FileBackedPages::FileBackedPages(const QString& folder) : fd_(openUnlinkedFile(folder)) {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) pageSize_ = size_t(page);
}

FileBackedPages::~FileBackedPages() {
  // The owners give their blocks back first; any left are unmapped with the file.
  for (const auto& [at, region] : mapped_)
    ::munmap(at, region.size);
  if (fd_ >= 0) ::close(fd_);
}

void* FileBackedPages::mapRegion(size_t size) {
  std::lock_guard lock(mutex_);
  off_t offset;
  bool reused = false;
  if (auto spare = free_.find(size); spare != free_.end() && !spare->second.empty()) {
    offset = spare->second.back();
    spare->second.pop_back();
    reused = true;
  } else {
    offset = end_;
  }
  // The space is reserved before the pages are mapped: a write to a page the file system
  // cannot store raises SIGBUS, an allocation that fails here only goes to the heap.
  void* at = MAP_FAILED;
  if (::posix_fallocate(fd_, offset, off_t(size)) == 0)
    at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, offset);
  if (at == MAP_FAILED) {
    punchHole(fd_, offset, size);
    if (reused) free_[size].push_back(offset);
    return nullptr;
  }
  if (!reused) end_ += off_t(size);
  mapped_.emplace(at, Region{offset, size});
  return at;
}

void* FileBackedPages::allocate(size_t size) {
  if (fd_ >= 0 && size >= pageSize_) {
    const size_t whole = (size + pageSize_ - 1) / pageSize_ * pageSize_;
    if (void* at = mapRegion(whole)) return at;
  }
  return ::operator new(size);
}

void FileBackedPages::deallocate(void* at, size_t size) {
  if (!at) return;
  if (fd_ >= 0 && size >= pageSize_) {
    std::lock_guard lock(mutex_);
    if (const auto region = mapped_.find(at); region != mapped_.end()) {
      ::munmap(at, region->second.size);
      punchHole(fd_, region->second.offset, region->second.size);
      free_[region->second.size].push_back(region->second.offset);
      mapped_.erase(region);
      return;
    }
  }
  ::operator delete(at);
}

void FileBackedPages::releaseResident() {
  std::lock_guard lock(mutex_);
  // On a shared file mapping this only unmaps the pages from the process: their bytes stay
  // in the page cache (or the file, once written out) and fault back in on the next touch.
  for (const auto& [at, region] : mapped_)
    ::madvise(at, region.size, MADV_DONTNEED);
}

void FileBackedPages::restoreResident() {
  std::lock_guard lock(mutex_);
  for (const auto& [at, region] : mapped_) {
    const auto* bytes = static_cast<const volatile char*>(at);
    for (size_t offset = 0; offset < region.size; offset += pageSize_)
      (void)bytes[offset];
  }
}

qint64 FileBackedPages::mappedBytes() const {
  std::lock_guard lock(mutex_);
  qint64 bytes = 0;
  for (const auto& [at, region] : mapped_)
    bytes += qint64(region.size);
  return bytes;
}

} // namespace olvu
