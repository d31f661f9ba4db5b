/*
 * Judges one pointer read and keeps no state: the returned unreportedAt is an input to the next
 * call.
 */
#include "platform/pointer_motion_check.h"

namespace olvu::PointerMotionCheck {

Verdict judge(const std::optional<QPointF>& previous, QPointF current, RawMotion raw,
              std::optional<std::chrono::milliseconds> unreportedAt,
              std::chrono::milliseconds now) {
  const bool changed = previous && *previous != current;
  Verdict verdict;
  verdict.moved = raw == RawMotion::seen || changed;
  verdict.unreportedAt = changed && raw == RawMotion::none ? std::optional(now) : unreportedAt;
  // After an unreported move at 5000 ms, a read at 14999 still gives kFrequent; one at 15000 gives
  // kQuiet.
  const bool lately = verdict.unreportedAt && now - *verdict.unreportedAt < kFrequentFor;
  verdict.nextCheck = lately ? kFrequent : kQuiet;
  return verdict;
}

} // namespace olvu::PointerMotionCheck
