// Peak memory for benchmark counters: the process's maximum resident set size so far.
// It never goes down, so run one benchmark per process (--benchmark_filter) to read its own.
#pragma once

#include <sys/resource.h>

#include <cstdio>

namespace olvu::bench {

inline double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// The resident set now, in MB (it goes down again when memory is given back, unlike the peak).
inline double residentMegabytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  long size = 0;
  long resident = 0;
  const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
  std::fclose(statm);
  return read == 2 ? static_cast<double>(resident) * 4096 / (1024 * 1024) : 0;
}

} // namespace olvu::bench
