#include "foundation/worker_pool.h"

#include <QThread>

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

} // namespace

WorkerPool::WorkerPool(const Options& options) {
  pool_.setObjectName(options.name);
  pool_.setMaxThreadCount(options.maxThreads);
  if (options.idleExpiry) pool_.setExpiryTimeout(static_cast<int>(options.idleExpiry->count()));
}

WorkerPool::~WorkerPool() {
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
  pool_.start(std::move(job), queueOrder(priority));
}

void WorkerPool::waitForIdle() {
  pool_.waitForDone();
}

WorkerPool& workerPool() {
  static WorkerPool pool({.name = QStringLiteral("com.brinmoor.olvu.workers")});
  return pool;
}

} // namespace olvu
