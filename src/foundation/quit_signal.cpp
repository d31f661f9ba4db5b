#include "foundation/quit_signal.h"

#include <atomic>

namespace olvu::QuitSignal {
namespace {
std::atomic<bool> g_raised{false};
} // namespace

void raise() {
  g_raised.store(true);
}

bool raised() {
  return g_raised.load(std::memory_order_relaxed);
}

void resetForTesting() {
  g_raised.store(false);
}

} // namespace olvu::QuitSignal
