#pragma once

#include "foundation/worker_pool.h"

#include <semaphore>

namespace olvu::test {

// A worker pool of one thread that a job of the test's holds until `drain`: work handed to it
// waits, so a test sees what its own thread did before any of that work runs. Drain it before
// the objects that use it go (a lane waits for its jobs when it is destroyed).
class ParkedPool {
public:
  ParkedPool() {
    pool.start([this] { released_.acquire(); });
  }
  ~ParkedPool() { drain(); }
  ParkedPool(const ParkedPool&) = delete;
  ParkedPool& operator=(const ParkedPool&) = delete;

  // Lets the held work run and waits until it is done.
  void drain() {
    if (!drained_) released_.release();
    drained_ = true;
    pool.waitForIdle();
  }

  WorkerPool pool{{.name = QStringLiteral("parked"), .maxThreads = 1}};

private:
  std::binary_semaphore released_{0};
  bool drained_ = false;
};

} // namespace olvu::test
