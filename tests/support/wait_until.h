#pragma once

#include <chrono>
#include <functional>

namespace olvu::test {

// Runs the event loop (queued signals, results of finished workers, process output) until
// `done` holds or `timeout` has passed, and returns whether it holds: the one way tests wait
// for work that completes on other threads or in other processes. `done` is asked again
// every `interval`; raise it when asking is costly, e.g. a query run as another process.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::chrono::milliseconds interval = std::chrono::milliseconds(1));

} // namespace olvu::test
