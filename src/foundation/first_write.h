#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace olvu {

// Work over a large, freshly made buffer, split into bands that run side by side on threads
// of their own (the calling thread takes one). A buffer's first write is mostly the making of
// its pages (on a virtual machine, each fresh page costs tens of microseconds, so a
// screen-sized buffer's first write takes about a second of processor time); pages made on
// several processors at once come that many times sooner, and on a loaded machine each thread
// has its share of the processors. A band holds at least `bytesPerBand` (16 MiB unless
// given); a buffer smaller than two runs in one band on the calling thread. Returns when every
// band is done. Any thread.
inline constexpr std::size_t kDefaultBytesPerBand = std::size_t(16) << 20;
void inBands(std::size_t bytes, const std::function<void(std::size_t begin, std::size_t end)>& work,
             std::size_t bytesPerBand = kDefaultBytesPerBand);

// Writes `bytes` zero bytes at `data` in bands, as above.
void zeroInBands(void* data, std::size_t bytes, std::size_t bytesPerBand = kDefaultBytesPerBand);

// Writes zeros over a fresh buffer in the background, as `zeroInBands` does, but in chunks
// taken in order from the start: the buffer's first part can be used while the rest is still
// being made. Any thread; the buffer must outlive this object, whose end waits for the work.
class ZeroingInOrder {
public:
  ZeroingInOrder(void* data, std::size_t bytes, std::size_t chunkBytes = std::size_t(1) << 20);
  ~ZeroingInOrder();
  ZeroingInOrder(const ZeroingInOrder&) = delete;
  ZeroingInOrder& operator=(const ZeroingInOrder&) = delete;

  // Returns once every byte before `end` has been written.
  void waitUntilWritten(std::size_t end);

private:
  void work();

  unsigned char* data_;
  std::size_t bytes_;
  std::size_t chunkBytes_;
  std::size_t chunkCount_;
  std::mutex mutex_;
  std::condition_variable written_;
  std::size_t nextChunk_ = 0;
  // Chunks done, and how many from the start are all done.
  std::vector<bool> done_;
  std::size_t donePrefix_ = 0;
  std::vector<std::thread> threads_;
};

} // namespace olvu
