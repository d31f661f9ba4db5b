/*
 * Reads the CPU time used by the calling thread alone, cutting nanoseconds down to whole
 * microseconds.
 */
#include "foundation/thread_cpu_time.h"

#include <time.h>

namespace olvu {

std::chrono::microseconds threadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) +
         std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(t.tv_nsec));
}

} // namespace olvu
