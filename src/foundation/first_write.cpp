#include "foundation/first_write.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace olvu {

namespace {

// Below this a band is not worth a thread of its own.
constexpr std::size_t kBytesPerBand = std::size_t(16) << 20;
constexpr std::size_t kMaxBands = 4;
// Bands start on page boundaries, so no page is made by two threads.
constexpr std::size_t kPage = 4096;

} // namespace

void inBands(std::size_t bytes,
             const std::function<void(std::size_t begin, std::size_t end)>& work) {
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t bands =
      std::clamp<std::size_t>(bytes / kBytesPerBand, 1, std::min(kMaxBands, hardware));
  if (bands == 1) {
    work(0, bytes);
    return;
  }
  const std::size_t step = (bytes / bands + kPage - 1) / kPage * kPage;
  std::vector<std::thread> threads;
  for (std::size_t begin = step; begin < bytes; begin += step)
    threads.emplace_back(work, begin, std::min(bytes, begin + step));
  work(0, std::min(bytes, step));
  for (std::thread& thread : threads)
    thread.join();
}

void zeroInBands(void* data, std::size_t bytes) {
  auto* start = static_cast<unsigned char*>(data);
  inBands(bytes, [start](std::size_t begin, std::size_t end) {
    std::memset(start + begin, 0, end - begin);
  });
}

} // namespace olvu
