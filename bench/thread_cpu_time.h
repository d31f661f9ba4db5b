// The calling thread's own processor time, for benchmark counters that leave the machine's
// load out of a step (the wall time of the same step includes waiting for a core).
#pragma once

#include <ctime>

namespace olvu::bench {

inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace olvu::bench
