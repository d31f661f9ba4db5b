#pragma once

#include "foundation/serial_executor.h"

#include <utility>

namespace olvu {

// Runs OCR jobs one at a time, in the order they were handed in, off the GUI thread. One
// recognition already uses several workers for its image variants and a lot of memory, so
// a burst of copies must not start many at once. A job that has started runs to its end;
// its result goes to `apply` on the receiver's thread (dropped when the receiver is gone).
class OCRJobRunner {
public:
  OCRJobRunner() : executor_(QStringLiteral("com.brinmoor.olvu.ocr-jobs")) {}

  template <typename Job, typename Apply> void run(Job job, QObject* receiver, Apply apply) {
    executor_.submit(std::move(job), receiver, std::move(apply));
  }

  // Blocks until every job handed in so far has finished (tests, orderly shutdown).
  void waitForIdle() { executor_.waitForIdle(); }

private:
  SerialExecutor executor_;
};

} // namespace olvu
