#include "foundation/first_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace olvu {
namespace {

// Every byte lies in exactly one band, bands start on page boundaries, and a buffer too small
// to share runs in one band on the calling thread.
TEST(FirstWrite, BandsCoverTheBufferOnceOnPageBoundaries) {
  constexpr std::size_t MB = std::size_t(1) << 20;
  const struct {
    std::size_t bytes;
    bool oneBand;
  } cases[] = {{0, true}, {1, true}, {16 * MB - 1, true}, {32 * MB, false}, {128 * MB + 12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::size_t>> bands;
    bool ranHere = false;
    const std::thread::id caller = std::this_thread::get_id();
    inBands(c.bytes, [&](std::size_t begin, std::size_t end) {
      std::lock_guard lock(mutex);
      bands.emplace_back(begin, end);
      ranHere = ranHere || std::this_thread::get_id() == caller;
    });
    std::ranges::sort(bands);
    EXPECT_TRUE(ranHere);
    EXPECT_EQ(bands.size() == 1, c.oneBand || std::thread::hardware_concurrency() < 2);
    std::size_t next = 0;
    for (const auto& [begin, end] : bands) {
      EXPECT_EQ(begin, next);
      EXPECT_EQ(begin % 4096, 0u);
      EXPECT_LE(begin, end);
      next = end;
    }
    EXPECT_EQ(next, c.bytes);
  }
  std::vector<unsigned char> buffer(40 * MB, 0xab);
  zeroInBands(buffer.data(), buffer.size());
  EXPECT_TRUE(std::ranges::all_of(buffer, [](unsigned char b) { return b == 0; }));
}

// What is waited for is written (the rest may still be under way), and everything is once the
// zeroing ends; an empty buffer starts no work.
TEST(FirstWrite, ZeroingInOrderHasThePartWaitedForWritten) {
  constexpr std::size_t MB = std::size_t(1) << 20;
  std::vector<unsigned char> buffer(10 * MB + 123, 0xab);
  {
    ZeroingInOrder zeroing(buffer.data(), buffer.size(), MB);
    for (const std::size_t end : {std::size_t(1), 3 * MB + 5, buffer.size()}) {
      zeroing.waitUntilWritten(end);
      EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + std::ptrdiff_t(end),
                              [](unsigned char b) { return b == 0; }))
          << end;
    }
  }
  EXPECT_TRUE(std::ranges::all_of(buffer, [](unsigned char b) { return b == 0; }));
  ZeroingInOrder nothing(nullptr, 0);
  nothing.waitUntilWritten(0);
}

} // namespace
} // namespace olvu
