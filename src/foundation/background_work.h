#pragma once

#include <chrono>

namespace olvu {

// Quitting: waits at most `timeout` for every job of the worker pools and for the serial
// threads a quit let go. True when all of them finished in time; false when work still runs
// (an image encoding, a recognition), which the process may then end under. GUI thread, once
// the app's own objects are gone.
bool backgroundWorkEndsWithin(std::chrono::milliseconds timeout);

namespace detail {
// The two halves of the wait above, each up to its deadline (steady clock).
bool workerPoolsIdleBy(std::chrono::steady_clock::time_point deadline);
bool letGoSerialThreadsEndedBy(std::chrono::steady_clock::time_point deadline);
} // namespace detail

} // namespace olvu
