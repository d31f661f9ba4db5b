#include "foundation/idle_release.h"

#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace olvu::test {
namespace {

// Uses and idle times on a fake clock, with the releases each should have led to by its end.
// A step is `true`/`false` (in use or not, then 1 ms) or a wait.
TEST(IdleReleaseTest, ReleasesOnlyAfterTheIdleDelay) {
  struct Step {
    std::optional<bool> inUse;
    std::chrono::milliseconds wait{0};
  };
  const Step use{true, 1ms}, idle{false, 1ms};
  const auto wait = [](std::chrono::milliseconds ms) { return Step{std::nullopt, ms}; };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int releases;
  };
  const std::vector<Case> cases = {
      {"never used", {idle, wait(10s)}, 0},
      {"in use a long time", {use, wait(10s)}, 0},
      {"idle just short of the delay", {use, idle, wait(1998ms)}, 0},
      {"idle for the delay", {use, idle, wait(1999ms)}, 1},
      {"used again before the delay", {use, idle, wait(1500ms), use, wait(1s), idle, wait(1s)}, 0},
      {"and then idle long enough", {use, idle, wait(1500ms), use, idle, wait(2s)}, 1},
      {"idle told twice", {use, idle, wait(1s), idle, wait(1s)}, 1},
      {"one release an idle time", {use, idle, wait(5s), idle, wait(5s)}, 1},
      {"two uses, two releases", {use, idle, wait(3s), use, idle, wait(3s)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    int releases = 0;
    IdleRelease release(clock, 2s, [&releases] { ++releases; });
    for (const Step& step : c.steps) {
      if (step.inUse) release.setInUse(*step.inUse);
      clock.advance(step.wait);
    }
    EXPECT_EQ(releases, c.releases);
  }
}

} // namespace
} // namespace olvu::test
