#pragma once

#include "foundation/result_relay.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace olvu {

// Runs jobs one at a time, in the order they were posted, on a thread of its own that runs
// an event loop (so jobs may create timers there). Results go back to a receiver's thread
// (normally the GUI thread) and are dropped when the receiver is gone. Destroying the
// executor runs the jobs already posted, then stops the thread.
class SerialExecutor {
public:
  explicit SerialExecutor(const QString& name);
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  void post(std::function<void()> job);
  // Runs `job` on the worker and waits for it, after every job posted before it. Must not be
  // called from the worker itself (it would wait for itself): such a call runs `job` inline.
  void runAndWait(const std::function<void()>& job);
  bool isCurrentThread() const { return QThread::currentThread() == thread_.get(); }
  // The object living on the worker thread (a context for connections and timers).
  QObject* context() const { return context_; }

  // Runs `work()` on the worker, then `apply(result)` (or `apply()` for void work) on the
  // receiver's thread, unless the receiver was destroyed meanwhile. Call it on a thread with
  // an event loop (the receiver's).
  template <typename Work, typename Apply> void submit(Work work, QObject* receiver, Apply apply) {
    post(detail::deliveringJob(std::move(work), receiver, std::move(apply)));
  }

  // Blocks until every job posted so far has finished (tests, orderly shutdown).
  void waitForIdle();

  // Quitting: stops the thread once the jobs posted so far have run, waiting at most
  // `timeout`. A job still running then is let go: its thread finishes on its own and is never
  // waited for or destroyed (the process ends under it), and the destructor returns at once.
  // True when the thread stopped in time. Nothing may be posted after.
  bool stopWithin(std::chrono::milliseconds timeout);

private:
  std::unique_ptr<QThread> thread_; // none once let go
  void quitAfterPostedJobs();
  QObject* context_ = nullptr; // lives on thread_, deleted when it finishes
};

} // namespace olvu
