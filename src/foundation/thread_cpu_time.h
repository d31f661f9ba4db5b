#pragma once

#include <chrono>

namespace olvu {

// The calling thread's own processor time so far: what its work cost, without the time it
// waited for a core on a loaded machine (or on a lock or the disk).
std::chrono::microseconds threadCpuTime();

} // namespace olvu
