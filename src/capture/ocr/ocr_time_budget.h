#pragma once

#include "foundation/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace olvu {

// Processor time the calling thread has used so far.
class ThreadWorkClock {
public:
  virtual ~ThreadWorkClock() = default;
  virtual std::chrono::microseconds used() const = 0;
  // The thread's own processor-time clock.
  static const ThreadWorkClock& processor();
};

// Time of a recognition on both clocks: `work`, the processor time its threads use (summed
// over them), and `wall`, the time that passes meanwhile.
struct OCRTimeAmounts {
  std::chrono::milliseconds work{0};
  std::chrono::milliseconds wall{0};
  bool operator==(const OCRTimeAmounts&) const = default;
};

// What is left of `limits` after `spent`, on each clock, never below zero. A budget is used up
// when either clock has nothing left.
OCRTimeAmounts ocrTimeLeft(OCRTimeAmounts limits, OCRTimeAmounts spent);
// Whether a recognition expected to take `expected` can still finish in `left`: both clocks
// have time left, and each covers what it expects.
bool ocrTimeFits(OCRTimeAmounts left, OCRTimeAmounts expected);

// The time one image (or one PDF) may spend in recognition. Recognitions that start after it
// ran out are skipped, and a running one is stopped when it runs out.
//
// A budget of processor time counts what the recognitions' threads use, so a busy machine,
// which only makes them wait for a core, does not use it up; its wall-time ceiling, far
// above, still ends a recognition that makes no progress. A budget of wall time alone counts
// the time that passes.
class OCRTimeBudget {
public:
  static constexpr std::chrono::milliseconds unbounded = std::chrono::milliseconds::max();

  // `limits.work` of processor time (charged by `WorkScope`), ending after `limits.wall` of
  // wall time whatever was charged.
  OCRTimeBudget(const Clock& clock, const ThreadWorkClock& work, OCRTimeAmounts limits)
      : clock_(clock), work_(work), started_(clock.monotonic()), limits_(limits) {}
  // `budget` of wall time alone.
  OCRTimeBudget(const Clock& clock, std::chrono::milliseconds budget)
      : OCRTimeBudget(clock, ThreadWorkClock::processor(), {unbounded, budget}) {}
  // A budget of wall time that ends at `budget` from now or when `outer` ends, whichever is
  // first; what is charged to it is charged to `outer` too.
  OCRTimeBudget(const OCRTimeBudget& outer, std::chrono::milliseconds budget)
      : OCRTimeBudget(outer.clock_, outer.work_, {unbounded, budget}) {
    outer_ = &outer;
  }
  OCRTimeBudget(const OCRTimeBudget&) = delete;
  OCRTimeBudget& operator=(const OCRTimeBudget&) = delete;

  OCRTimeAmounts spent() const {
    return {std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::microseconds(chargedMicroseconds_.load())),
            clock_.monotonic() - started_};
  }
  OCRTimeAmounts remaining() const {
    const OCRTimeAmounts left = ocrTimeLeft(limits_, spent());
    if (!outer_) return left;
    const OCRTimeAmounts outerLeft = outer_->remaining();
    return {std::min(left.work, outerLeft.work), std::min(left.wall, outerLeft.wall)};
  }
  bool isExhausted() const { return !ocrTimeFits(remaining(), {}); }
  // Whether a recognition expected to take `expected` can still finish. The expectation is
  // what the previous recognition of the same pixels took: most of a recognition of a
  // large or noisy image is page layout, which Tesseract does not stop at the limit, so one
  // begun with less time left would run past the budget and then fail anyway.
  bool hasRoomFor(OCRTimeAmounts expected) const { return ocrTimeFits(remaining(), expected); }
  // Readings of both clocks, for measuring a recognition on the calling thread.
  OCRTimeAmounts now() const {
    return {std::chrono::duration_cast<std::chrono::milliseconds>(work_.used()),
            clock_.monotonic()};
  }

  // Charges the budget the processor time the calling thread uses while it lives.
  class WorkScope {
  public:
    explicit WorkScope(const OCRTimeBudget& budget)
        : budget_(budget), startedAt_(budget.work_.used()) {}
    ~WorkScope() { budget_.charge(budget_.work_.used() - startedAt_); }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

  private:
    const OCRTimeBudget& budget_;
    std::chrono::microseconds startedAt_;
  };

private:
  void charge(std::chrono::microseconds work) const {
    chargedMicroseconds_ += std::max<std::chrono::microseconds::rep>(work.count(), 0);
    if (outer_) outer_->charge(work);
  }

  const Clock& clock_;
  const ThreadWorkClock& work_;
  std::chrono::milliseconds started_;
  OCRTimeAmounts limits_;
  const OCRTimeBudget* outer_ = nullptr;
  mutable std::atomic<std::chrono::microseconds::rep> chargedMicroseconds_{0};
};

// Runs `recognize(pass)` for the passes in order on one image, stopping before a pass for
// which the budget has no room, judged by what the pass before it took.
template <typename Passes, typename Recognize>
void forEachPassWithinBudget(const Passes& passes, const OCRTimeBudget& budget,
                             Recognize&& recognize) {
  OCRTimeAmounts previous;
  for (const auto& pass : passes) {
    if (!budget.hasRoomFor(previous)) return;
    const OCRTimeAmounts started = budget.now();
    recognize(pass);
    const OCRTimeAmounts ended = budget.now();
    previous = {ended.work - started.work, ended.wall - started.wall};
  }
}

} // namespace olvu
