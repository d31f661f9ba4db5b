/*
 * Keeps a lane's share of a pool by counting its running slots and queueing what exceeds them. A
 * finishing job hands its slot straight to the next queued one, so jobs wait in the lane only
 * while every slot is taken, and zero running means nothing is queued either.
 */
#include "foundation/worker_lane.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace olvu {

struct WorkerLane::State {
  WorkerPool& pool;
  const int maxRunning;
  const WorkPriority priority;
  std::mutex mutex;
  std::condition_variable idle;
  std::deque<std::function<void()>> queued;
  // Jobs handed to the pool and not yet ended, begun or not.
  int running = 0;

  // Hands `job` to the pool; when it ends, the next queued job takes its place.
  static void run(const std::shared_ptr<State>& state, std::function<void()> job) {
    state->pool.start(
        [state, job = std::move(job)] {
          job();
          std::function<void()> next;
          {
            std::lock_guard lock(state->mutex);
            if (state->queued.empty()) {
              --state->running;
              if (state->running == 0) state->idle.notify_all();
              return;
            }
            next = std::move(state->queued.front());
            state->queued.pop_front();
          }
          run(state, std::move(next));
        },
        state->priority);
  }
};

WorkerLane::WorkerLane(WorkerPool& pool, int maxRunning, WorkPriority priority)
    : state_(std::make_shared<State>(pool, std::max(maxRunning, 1), priority)) {}

WorkerLane::~WorkerLane() {
  waitForIdle();
}

void WorkerLane::start(std::function<void()> job) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->running >= state_->maxRunning) {
      state_->queued.push_back(std::move(job));
      return;
    }
    ++state_->running;
  }
  State::run(state_, std::move(job));
}

void WorkerLane::clear() {
  // Declared before the lock, so the dropped jobs are destroyed after the mutex is released.
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(state_->mutex);
  dropped.swap(state_->queued);
}

// Must not be called from one of the lane's own jobs, whose slot would never empty.
void WorkerLane::waitForIdle() {
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->running == 0; });
}

} // namespace olvu
