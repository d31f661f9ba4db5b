#include "foundation/quit_signal.h"

#include <algorithm>
#include <atomic>

namespace olvu::QuitSignal {
namespace {
std::atomic<bool> g_raised{false};
// When the first wait began, in steady-clock ticks since its epoch; 0 while none did.
std::atomic<std::chrono::steady_clock::rep> g_waitStart{0};
} // namespace

void raise() {
  g_raised.store(true);
}

bool raised() {
  return g_raised.load(std::memory_order_relaxed);
}

std::chrono::milliseconds remainingWait() {
  return remainingWait(std::chrono::steady_clock::now());
}

std::chrono::milliseconds remainingWait(std::chrono::steady_clock::time_point now) {
  using Clock = std::chrono::steady_clock;
  Clock::rep expected = 0;
  const Clock::rep ticks = std::max<Clock::rep>(now.time_since_epoch().count(), 1);
  // Whoever comes first starts the wait; the others read that start.
  g_waitStart.compare_exchange_strong(expected, ticks);
  const Clock::time_point start{Clock::duration{expected == 0 ? ticks : expected}};
  const auto left =
      kWaitBudget - std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
  return std::clamp(left, std::chrono::milliseconds{0}, kWaitBudget);
}

void resetForTesting() {
  g_raised.store(false);
  g_waitStart.store(0);
}

} // namespace olvu::QuitSignal
