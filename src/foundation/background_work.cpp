/*
 * Waits for the serial threads, then the worker pools, against one shared steady-clock deadline.
 */
#include "foundation/background_work.h"

namespace olvu {

bool backgroundWorkEndsWithin(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  return detail::letGoSerialThreadsEndedBy(deadline) && detail::workerPoolsIdleBy(deadline);
}

} // namespace olvu
