#pragma once

#include "capture/ocr/ocr_time_budget.h"
#include "foundation/manual_clock.h"

namespace olvu {

// Processor time read off a manual clock: every thread is charged what the clock moved while
// it worked (tests with one recognition at a time).
class ManualWorkClock final : public ThreadWorkClock {
public:
  explicit ManualWorkClock(const ManualClock& clock) : clock_(clock) {}
  std::chrono::microseconds used() const override { return clock_.monotonic(); }

private:
  const ManualClock& clock_;
};

} // namespace olvu
