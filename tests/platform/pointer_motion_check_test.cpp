#include "platform/pointer_motion_check.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using namespace PointerMotionCheck;

// A move with no raw motion (a warp, a remote desktop's absolute pointer) is told and brings
// frequent checks for a while; raw motion is told as ever and leaves the pace as it was; a
// move while raw motion was not watched all along is told without counting as one.
TEST(PointerMotionCheckTest, AMoveWithoutRawMotionIsToldAndChecksFollowOftenForAWhile) {
  const milliseconds now(100'000);
  const std::optional<milliseconds> never;
  const QPointF at(10, 10), far(800, 10);
  const struct {
    const char* name;
    std::optional<QPointF> previous;
    QPointF current;
    RawMotion raw;
    std::optional<milliseconds> unreportedAt;
    bool moved;
    std::optional<milliseconds> unreportedAfter;
    milliseconds next;
  } rows[] = {
      {"still", at, at, RawMotion::none, never, false, never, kQuiet},
      {"warped", at, far, RawMotion::none, never, true, now, kFrequent},
      {"half a point away", at, QPointF(10.5, 10), RawMotion::none, never, true, now, kFrequent},
      {"moved by a device", at, QPointF(40, 10), RawMotion::seen, never, true, never, kQuiet},
      {"raw motion at a screen edge", at, at, RawMotion::seen, never, true, never, kQuiet},
      {"first read", std::nullopt, at, RawMotion::none, never, false, never, kQuiet},
      {"moved before the watch began", at, far, RawMotion::unknown, never, true, never, kQuiet},
      {"still before the watch began", at, at, RawMotion::unknown, never, false, never, kQuiet},
      {"still shortly after a warp", far, far, RawMotion::none, now - milliseconds(3000), false,
       now - milliseconds(3000), kFrequent},
      {"still just before the while ends", far, far, RawMotion::none,
       now - kFrequentFor + milliseconds(1), false, now - kFrequentFor + milliseconds(1),
       kFrequent},
      {"still once the while is over", far, far, RawMotion::none, now - kFrequentFor, false,
       now - kFrequentFor, kQuiet},
      {"warped again late in the while", far, at, RawMotion::none, now - milliseconds(9000), true,
       now, kFrequent},
      {"a device after a warp keeps the while", far, QPointF(790, 12), RawMotion::seen,
       now - milliseconds(2000), true, now - milliseconds(2000), kFrequent},
  };
  for (const auto& row : rows) {
    const Verdict verdict = judge(row.previous, row.current, row.raw, row.unreportedAt, now);
    EXPECT_EQ(verdict.moved, row.moved) << row.name;
    EXPECT_EQ(verdict.unreportedAt, row.unreportedAfter) << row.name;
    EXPECT_EQ(verdict.nextCheck, row.next) << row.name;
  }
}

} // namespace
} // namespace olvu
