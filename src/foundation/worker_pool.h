#pragma once

#include "foundation/result_relay.h"

#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace olvu {

// How soon a job runs while the pool is busy, and at which thread priority.
enum class WorkPriority {
  // Behind every other queued job, on a thread lowered for the job's time, so interactive
  // work gets the processor first (thumbnails, the diagnostics package).
  Background,
  Normal,
  // Ahead of queued work (a capture being built, a recognition someone waits for).
  Interactive,
};

// A pool of worker threads for jobs that may run side by side. `workerPool()` is the one the
// app's own work uses; a dedicated pool exists only where a thread keeps something costly of
// its own for as long as it lives (the OCR workers' recogniser engines). Results of `submit`
// go back to a receiver's thread and are dropped when the receiver is gone; jobs that must
// keep their order or their number low go through a `WorkerLane`.
class WorkerPool {
public:
  struct Options {
    QString name;
    int maxThreads = QThread::idealThreadCount();
    // How long an idle thread waits for work before it ends (Qt's default when unset).
    std::optional<std::chrono::milliseconds> idleExpiry;
    // Runs on each thread of the pool as it ends, after Qt's per-thread caches are gone.
    std::function<void()> atThreadEnd;
  };

  explicit WorkerPool(const Options& options);
  // Waits for the running and queued jobs.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void start(std::function<void()> job, WorkPriority priority = WorkPriority::Normal);

  // Runs `work()` on a worker, then `apply(result)` (or `apply()` for void work) on the
  // receiver's thread, unless the receiver was destroyed meanwhile. Call it on a thread with
  // an event loop (the receiver's).
  template <typename Work, typename Apply>
  void submit(Work work, QObject* receiver, Apply apply,
              WorkPriority priority = WorkPriority::Normal) {
    start(detail::deliveringJob(std::move(work), receiver, std::move(apply)), priority);
  }

  // Blocks until every job started so far has finished (tests, orderly shutdown). Results
  // still need the receiver's event loop.
  void waitForIdle();
  int maxThreads() const { return pool_.maxThreadCount(); }

private:
  QThreadPool pool_;
  std::function<void()> atThreadEnd_;
};

// The app-wide pool: as many threads as the machine has cores; lives until the process ends
// and waits for its jobs then.
WorkerPool& workerPool();

} // namespace olvu
