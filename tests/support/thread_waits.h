#pragma once

#include <sys/resource.h>

namespace olvu::test {

// How many times the calling thread has gone to sleep of its own accord (a wait on a lock, a
// condition or a reply), as the kernel counts them.
inline long threadWaits() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

} // namespace olvu::test
