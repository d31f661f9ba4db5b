/*
 * Supplies the arithmetic behind a time budget and the thread clock it reads. The two functions
 * keep no state: one yields what is left, the other judges whether that is enough.
 */
#include "capture/ocr/ocr_time_budget.h"

#include "foundation/thread_cpu_time.h"

namespace olvu {

namespace {

class ThreadProcessorClock final : public ThreadWorkClock {
public:
  std::chrono::microseconds used() const override { return threadCpuTime(); }
};

} // namespace

const ThreadWorkClock& ThreadWorkClock::processor() {
  static const ThreadProcessorClock clock;
  return clock;
}

OCRTimeAmounts ocrTimeLeft(OCRTimeAmounts limits, OCRTimeAmounts spent) {
  const auto left = [](std::chrono::milliseconds limit, std::chrono::milliseconds used) {
    // Negative use counts as 0, which also keeps an unbounded limit from overflowing.
    return std::max(limit - std::max(used, std::chrono::milliseconds(0)),
                    std::chrono::milliseconds(0));
  };
  return {left(limits.work, spent.work), left(limits.wall, spent.wall)};
}

// The tests against 0 matter when nothing is expected: 0 left would otherwise cover an expected 0.
bool ocrTimeFits(OCRTimeAmounts left, OCRTimeAmounts expected) {
  return left.work.count() > 0 && left.wall.count() > 0 && left.work >= expected.work &&
         left.wall >= expected.wall;
}

} // namespace olvu
