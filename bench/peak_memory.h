// Peak memory for benchmark counters: the process's maximum resident set size so far.
// It never goes down, so run one benchmark per process (--benchmark_filter) to read its own.
#pragma once

#include <sys/resource.h>

namespace olvu::bench {

inline double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

} // namespace olvu::bench
