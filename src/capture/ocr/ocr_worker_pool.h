#pragma once

#include "foundation/worker_pool.h"

#include <future>
#include <latch>
#include <type_traits>

namespace olvu {

// The worker threads that run every text recognition, shared by every service. Recognitions
// take the process's one engine set in turn, so a second worker only makes its variant ready
// while the first is read.
WorkerPool& ocrWorkerPool();
// The lane of recognitions a user is watching (a screenshot being translated, the editor's
// text recognition): a thread of its own, so such a recognition starts at once instead of
// waiting for the history's queued ones to finish; it takes the one engine set in turn with
// the other lane, so it may wait for the history's running passes, never for its queue.
WorkerPool& interactiveOCRWorkerPool();

// The waits below never run the work on the calling thread (as QFuture's waits do when the
// workers are busy), so they must not be called from an OCR worker itself.

// Runs `work` on an OCR worker and waits for its result. It goes ahead of variants queued
// for another image (a screenshot being translated while a copied photo is read), so it
// waits only for the recognitions already running.
template <typename Work>
std::invoke_result_t<Work&> runOnOCRWorker(WorkerPool& workers, Work&& work) {
  std::promise<std::invoke_result_t<Work&>> promise;
  std::future<std::invoke_result_t<Work&>> result = promise.get_future();
  workers.start([&] { promise.set_value(work()); }, WorkPriority::Interactive);
  return result.get();
}
template <typename Work> std::invoke_result_t<Work&> runOnOCRWorker(Work&& work) {
  return runOnOCRWorker(ocrWorkerPool(), std::forward<Work>(work));
}

// Runs `work(item)` for every item on the OCR workers, in order as workers come free, and
// waits until all have finished.
template <typename Items, typename Work>
void runEachOnOCRWorkers(WorkerPool& workers, const Items& items, Work&& work) {
  std::latch done(static_cast<std::ptrdiff_t>(std::size(items)));
  for (const auto& item : items) {
    workers.start([&work, &done, &item] {
      work(item);
      done.count_down();
    });
  }
  done.wait();
}

} // namespace olvu
