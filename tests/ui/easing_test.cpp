/*
 * Samples easing curves at explicit elapsed times, so nothing here waits on a real timer.
 * Fixed-length curves come first, then springs, then a value that is animated along a curve and
 * retargeted midway.
 */
#include "ui/animated_value.h"
#include "ui/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace olvu {
namespace {

using namespace std::chrono_literals;

TEST(EasingTest, CurvesStartAtZeroAndEndAtOne) {
  struct Case {
    const char* name;
    Easing easing;
    std::chrono::milliseconds duration;
  };
  // Lengths go in as seconds and come out as milliseconds: 1.02 gives 1020ms.
  const Case cases[] = {
      {"linear", Easing::linear(1.02), 1020ms},
      {"ease-out", Easing::easeOut(0.28), 280ms},
      {"timing curve", Easing::timingCurve(0.22, 1, 0.36, 1, 0.26), 260ms},
      {"instant", Easing::easeOut(0), 0ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.easing.duration, c.duration);
    EXPECT_DOUBLE_EQ(c.easing.progress(c.duration), 1);
    EXPECT_DOUBLE_EQ(c.easing.progress(c.duration + 1s), 1);
    // An instant curve has length 0, so time 0 is already its end, where the check above expects
    // 1.
    if (!c.easing.isInstant()) {
      EXPECT_DOUBLE_EQ(c.easing.progress(0ms), 0);
    }
  }
  EXPECT_GT(Easing::easeOut(1).progress(500ms), 0.5) << "ease-out runs ahead of linear";
  EXPECT_DOUBLE_EQ(Easing::linear(1).progress(250ms), 0.25);
}

TEST(EasingTest, SpringsOvershootOnlyWhenUnderdampedAndSettle) {
  struct Case {
    double response, damping;
    bool overshoots;
  };
  for (const Case c : {Case{0.34, 0.88, true}, Case{0.3, 0.7, true}, Case{0.3, 1.0, false},
                       Case{0.3, 1.5, false}}) {
    SCOPED_TRACE(c.damping);
    const Easing spring = Easing::spring(c.response, c.damping);
    double peak = 0;
    for (auto t = 0ms; t <= spring.duration; t += 5ms)
      peak = std::max(peak, spring.progress(t));
    // The margin of 0.0005 keeps rounding near the target from counting as an overshoot.
    EXPECT_EQ(peak > 1.0005, c.overshoots);
    // One millisecond before the end the spring is within 0.0011 of its target, so landing on
    // exactly 1 makes no visible jump.
    EXPECT_NEAR(spring.progress(spring.duration - 1ms), 1, 0.0011);
    EXPECT_EQ(spring.progress(spring.duration), 1);
    EXPECT_GT(spring.duration, 100ms);
    EXPECT_LT(spring.duration, 3s);
  }
  const Easing reduced = Easing::easeOut(0.16);
  // True picks the plain curve with its own 160ms, false the spring.
  EXPECT_EQ(Easing::springOr(true, reduced, 0.3, 0.88).duration, 160ms);
  EXPECT_TRUE(Easing::springOr(false, reduced, 0.3, 0.88).isSpring);
}

TEST(AnimatedValueTest, RetargetsFromWhereItIs) {
  AnimatedValue v(0);
  v.animate(10, Easing::linear(1), 0ms);
  EXPECT_DOUBLE_EQ(v.valueAt(500ms), 5);
  EXPECT_TRUE(v.isRunning(500ms));
  // The value is halfway, at 5, and the new run takes its own full second from there, ending at
  // 1500ms.
  v.animate(0, Easing::linear(1), 500ms);
  EXPECT_DOUBLE_EQ(v.valueAt(500ms), 5) << "no jump";
  EXPECT_DOUBLE_EQ(v.valueAt(1500ms), 0);
  EXPECT_FALSE(v.isRunning(1500ms));
  v.set(3);
  EXPECT_DOUBLE_EQ(v.valueAt(0ms), 3);
  EXPECT_FALSE(v.isRunning(0ms));
}

} // namespace
} // namespace olvu
