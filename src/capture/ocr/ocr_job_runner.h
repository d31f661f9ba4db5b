#pragma once

#include "foundation/quit_signal.h"
#include "foundation/serial_executor.h"

#include <chrono>
#include <type_traits>
#include <utility>

namespace olvu {

// Runs OCR jobs one at a time, in the order they were handed in, off the GUI thread. One
// recognition already uses several workers for its image variants and a lot of memory, so
// a burst of copies must not start many at once. A job that has started runs to its end
// unless the app quits; its result goes to `apply` on the receiver's thread (dropped when the
// receiver is gone).
//
// Quitting (`QuitSignal`): jobs not started give their empty result without running, the
// recognition running gives up at its next word, and the runner waits for it at most what is
// left of the quit's one wait (`QuitSignal::remainingWait`); whatever still runs then is
// abandoned with the process.
class OCRJobRunner {
public:
  OCRJobRunner() : executor_(QStringLiteral("com.brinmoor.olvu.ocr-jobs")) {}
  ~OCRJobRunner() {
    if (QuitSignal::raised()) executor_.stopWithin(QuitSignal::remainingWait());
  }
  OCRJobRunner(const OCRJobRunner&) = delete;
  OCRJobRunner& operator=(const OCRJobRunner&) = delete;

  template <typename Job, typename Apply> void run(Job job, QObject* receiver, Apply apply) {
    executor_.submit(
        [job = std::move(job)]() mutable {
          using Result = std::invoke_result_t<Job&>;
          if constexpr (std::is_void_v<Result>) {
            if (!QuitSignal::raised()) job();
          } else {
            if (QuitSignal::raised()) return Result{};
            return job();
          }
        },
        receiver, std::move(apply));
  }

  // Blocks until every job handed in so far has finished (tests, orderly shutdown).
  void waitForIdle() { executor_.waitForIdle(); }

private:
  SerialExecutor executor_;
};

} // namespace olvu
