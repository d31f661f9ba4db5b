/*
 * Splits large buffer writes across threads in two ways. Bands are fixed shares that the caller
 * helps with and waits for; chunks are claimed in order by background threads under one mutex,
 * which advance a count of finished leading chunks that waiters watch.
 */
#include "foundation/first_write.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace olvu {

namespace {

// One band a processor of the machine, up to this many.
constexpr std::size_t kMaxBands = 8;
// Bands start on page boundaries, so no page is made by two threads.
constexpr std::size_t kPage = 4096;

} // namespace

void inBands(std::size_t bytes, const std::function<void(std::size_t begin, std::size_t end)>& work,
             std::size_t bytesPerBand) {
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  // 40 MiB at 16 MiB a band gives 2 bands on two or more processors; an empty buffer still gives
  // one.
  const std::size_t bands = std::clamp<std::size_t>(bytes / std::max(bytesPerBand, kPage), 1,
                                                    std::min(kMaxBands, hardware));
  if (bands == 1) {
    work(0, bytes);
    return;
  }
  // Rounding the share up, not down, keeps a remainder from spilling into an extra band.
  const std::size_t step = (bytes / bands + kPage - 1) / kPage * kPage;
  std::vector<std::thread> threads;
  for (std::size_t begin = step; begin < bytes; begin += step)
    threads.emplace_back(work, begin, std::min(bytes, begin + step));
  work(0, std::min(bytes, step));
  for (std::thread& thread : threads)
    thread.join();
}

void zeroInBands(void* data, std::size_t bytes, std::size_t bytesPerBand) {
  auto* start = static_cast<unsigned char*>(data);
  inBands(
      bytes,
      [start](std::size_t begin, std::size_t end) { std::memset(start + begin, 0, end - begin); },
      bytesPerBand);
}

ZeroingInOrder::ZeroingInOrder(void* data, std::size_t bytes, std::size_t chunkBytes)
    : data_(static_cast<unsigned char*>(data)), bytes_(bytes),
      chunkBytes_((std::max(chunkBytes, kPage) + kPage - 1) / kPage * kPage),
      chunkCount_((bytes + chunkBytes_ - 1) / chunkBytes_), done_(chunkCount_, false) {
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t count = std::min({kMaxBands, hardware, chunkCount_});
  for (std::size_t i = 0; i < count; ++i)
    threads_.emplace_back([this] { work(); });
}

// Joining does not cancel: the remaining chunks are all written first.
ZeroingInOrder::~ZeroingInOrder() {
  for (std::thread& thread : threads_)
    thread.join();
}

void ZeroingInOrder::work() {
  for (;;) {
    std::size_t chunk;
    {
      std::lock_guard lock(mutex_);
      if (nextChunk_ == chunkCount_) return;
      chunk = nextChunk_++;
    }
    const std::size_t begin = chunk * chunkBytes_;
    std::memset(data_ + begin, 0, std::min(bytes_, begin + chunkBytes_) - begin);
    {
      std::lock_guard lock(mutex_);
      done_[chunk] = true;
      // Chunks can finish out of order: with 0 and 2 done the prefix is 1, and finishing 1 moves
      // it to 3.
      while (donePrefix_ < chunkCount_ && done_[donePrefix_])
        ++donePrefix_;
    }
    written_.notify_all();
  }
}

void ZeroingInOrder::waitUntilWritten(std::size_t end) {
  // A partly covered chunk counts as a whole one: with 1 MiB chunks, an end of 1.5 MiB waits for
  // two. An end past the buffer waits for all of it.
  const std::size_t chunks = std::min(chunkCount_, (end + chunkBytes_ - 1) / chunkBytes_);
  std::unique_lock lock(mutex_);
  written_.wait(lock, [&] { return donePrefix_ >= chunks; });
}

} // namespace olvu
