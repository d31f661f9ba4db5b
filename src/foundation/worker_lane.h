#pragma once

#include "foundation/result_relay.h"
#include "foundation/worker_pool.h"

#include <functional>
#include <memory>
#include <utility>

namespace olvu {

// One owner's share of a `WorkerPool`: at most `maxRunning` of its jobs run at once, the
// others wait in the lane in the order they came and go to the pool as running ones finish.
// With one at a time, jobs run in order (a serial queue without a thread of its own). Waiting
// and clearing concern the lane's own jobs only. Destroying the lane waits for its jobs.
class WorkerLane {
public:
  WorkerLane(WorkerPool& pool, int maxRunning, WorkPriority priority);
  ~WorkerLane();
  WorkerLane(const WorkerLane&) = delete;
  WorkerLane& operator=(const WorkerLane&) = delete;

  void start(std::function<void()> job);
  // As `WorkerPool::submit`, through the lane.
  template <typename Work, typename Apply> void submit(Work work, QObject* receiver, Apply apply) {
    start(detail::deliveringJob(std::move(work), receiver, std::move(apply)));
  }
  // Drops the jobs that have not started yet; running ones finish.
  void clear();
  // Blocks until every job of the lane has finished or been dropped.
  void waitForIdle();

private:
  struct State;
  // Shared with the running jobs, which hand the next queued job to the pool themselves.
  std::shared_ptr<State> state_;
};

} // namespace olvu
