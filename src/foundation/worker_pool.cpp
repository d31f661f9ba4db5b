#include "foundation/worker_pool.h"

#include "foundation/background_work.h"

#include <QThread>

#include <algorithm>
#include <mutex>
#include <vector>

namespace olvu {
namespace {

// QThreadPool runs higher numbers first.
int queueOrder(WorkPriority priority) {
  switch (priority) {
  case WorkPriority::Background:
    return -1;
  case WorkPriority::Normal:
    return 0;
  case WorkPriority::Interactive:
    return 1;
  }
  return 0;
}

// Every live pool, so a quit can tell whether work still runs on any of them.
struct PoolRegistry {
  std::mutex mutex;
  std::vector<QThreadPool*> pools;
};

PoolRegistry& registry() {
  // Never destroyed: pools that are statics themselves unregister during exit.
  static auto* shared = new PoolRegistry;
  return *shared;
}

// Runs its function when the thread that made it ends: thread-local objects are destroyed
// after the thread's QThreadStorage data (font engines, FreeType faces, glyph caches).
class AtThreadEnd {
public:
  void arm(const std::function<void()>& run) {
    if (!run_) run_ = run;
  }
  ~AtThreadEnd() {
    if (run_) run_();
  }

private:
  std::function<void()> run_;
};

} // namespace

WorkerPool::WorkerPool(const Options& options) : atThreadEnd_(options.atThreadEnd) {
  pool_.setObjectName(options.name);
  pool_.setMaxThreadCount(options.maxThreads);
  if (options.idleExpiry) pool_.setExpiryTimeout(static_cast<int>(options.idleExpiry->count()));
  const std::lock_guard lock(registry().mutex);
  registry().pools.push_back(&pool_);
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(registry().mutex);
    std::erase(registry().pools, &pool_);
  }
  pool_.waitForDone();
}

void WorkerPool::start(std::function<void()> job, WorkPriority priority) {
  if (priority == WorkPriority::Background) {
    job = [job = std::move(job)] {
      // The thread goes back to the pool at normal priority for whatever comes next.
      QThread::currentThread()->setPriority(QThread::LowPriority);
      job();
      QThread::currentThread()->setPriority(QThread::NormalPriority);
    };
  }
  if (atThreadEnd_) {
    job = [job = std::move(job), atEnd = atThreadEnd_] {
      thread_local AtThreadEnd ending;
      ending.arm(atEnd);
      job();
    };
  }
  pool_.start(std::move(job), queueOrder(priority));
}

void WorkerPool::waitForIdle() {
  pool_.waitForDone();
}

bool detail::workerPoolsIdleBy(std::chrono::steady_clock::time_point deadline) {
  // Held while waiting, so no pool waited on goes away meanwhile.
  const std::lock_guard lock(registry().mutex);
  for (QThreadPool* pool : registry().pools) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!pool->waitForDone(
            static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0))))
      return false;
  }
  return true;
}

WorkerPool& workerPool() {
  static WorkerPool pool({.name = QStringLiteral("com.brinmoor.olvu.workers")});
  return pool;
}

} // namespace olvu
