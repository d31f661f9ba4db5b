#pragma once

#include "foundation/clock.h"

#include <algorithm>
#include <chrono>

namespace olvu {

// The time one image (or one PDF) may spend in recognition. Recognitions that start after
// it ran out are skipped, and a running one is stopped when it runs out.
class OCRTimeBudget {
public:
  OCRTimeBudget(const Clock& clock, std::chrono::milliseconds budget)
      : clock_(clock), deadline_(clock.monotonic() + budget) {}
  // A budget that ends at `budget` from now or when `outer` ends, whichever is first.
  OCRTimeBudget(const OCRTimeBudget& outer, std::chrono::milliseconds budget)
      : clock_(outer.clock_), deadline_(std::min(outer.deadline_, clock_.monotonic() + budget)) {}

  std::chrono::milliseconds remaining() const {
    return std::max(deadline_ - clock_.monotonic(), std::chrono::milliseconds(0));
  }
  bool isExhausted() const { return remaining().count() <= 0; }

private:
  const Clock& clock_;
  std::chrono::milliseconds deadline_;
};

} // namespace olvu
