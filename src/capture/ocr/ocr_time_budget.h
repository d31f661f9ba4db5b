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
  // Whether a recognition expected to take `expected` can still finish. The expectation is
  // what the previous recognition of the same pixels took: most of a recognition of a
  // large or noisy image is page layout, which Tesseract does not stop at the deadline, so
  // one begun with less time left would run past the budget and then fail anyway.
  bool hasRoomFor(std::chrono::milliseconds expected) const {
    const std::chrono::milliseconds left = remaining();
    return left.count() > 0 && left >= expected;
  }
  std::chrono::milliseconds now() const { return clock_.monotonic(); }

private:
  const Clock& clock_;
  std::chrono::milliseconds deadline_;
};

// Runs `recognize(pass)` for the passes in order on one image, stopping before a pass for
// which the budget has no room, judged by how long the pass before it took.
template <typename Passes, typename Recognize>
void forEachPassWithinBudget(const Passes& passes, const OCRTimeBudget& budget,
                             Recognize&& recognize) {
  std::chrono::milliseconds previous{0};
  for (const auto& pass : passes) {
    if (!budget.hasRoomFor(previous)) return;
    const std::chrono::milliseconds started = budget.now();
    recognize(pass);
    previous = budget.now() - started;
  }
}

} // namespace olvu
