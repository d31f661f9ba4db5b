#include "capture/ocr/ocr_time_budget.h"

#include "foundation/manual_clock.h"
#include "manual_work_clock_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A budget of 20 s of processor time with a wall-time ceiling of 120 s.
TEST(OCRTimeBudgetTest, ABusyMachineDoesNotUseUpABudgetOfProcessorTime) {
  const OCRTimeAmounts limits{seconds(20), seconds(120)};
  const struct {
    const char* name;
    OCRTimeAmounts spent;
    OCRTimeAmounts left;
    bool exhausted;
  } cases[] = {
      {"nothing yet", {}, {seconds(20), seconds(120)}, false},
      {"kept waiting for a core", {seconds(6), seconds(60)}, {seconds(14), seconds(60)}, false},
      {"worked through", {seconds(20), seconds(25)}, {seconds(0), seconds(95)}, true},
      {"two threads past it", {seconds(31), seconds(18)}, {seconds(0), seconds(102)}, true},
      {"stuck: the ceiling ends it", {seconds(2), seconds(120)}, {seconds(18), seconds(0)}, true},
      {"past the ceiling", {seconds(1), seconds(300)}, {seconds(19), seconds(0)}, true},
      {"a moment left", {milliseconds(19'999), seconds(5)}, {milliseconds(1), seconds(115)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OCRTimeAmounts left = ocrTimeLeft(limits, c.spent);
    EXPECT_EQ(left.work, c.left.work);
    EXPECT_EQ(left.wall, c.left.wall);
    EXPECT_EQ(!ocrTimeFits(left, {}), c.exhausted);
  }
  // The budget itself: a minute of waiting with 6 s of work leaves 14 s to work.
  ManualClock wall;
  ManualClock work;
  const ManualWorkClock processor(work);
  const OCRTimeBudget budget(wall, processor, limits);
  {
    const OCRTimeBudget::WorkScope charged(budget);
    work.advance(seconds(6));
    wall.advance(seconds(60));
  }
  EXPECT_FALSE(budget.isExhausted());
  EXPECT_EQ(budget.remaining(), (OCRTimeAmounts{seconds(14), seconds(60)}));
  EXPECT_TRUE(budget.hasRoomFor({seconds(6), seconds(60)}));
  EXPECT_FALSE(budget.hasRoomFor({seconds(15), seconds(1)}));
  wall.advance(seconds(60));
  EXPECT_TRUE(budget.isExhausted());
}

TEST(OCRTimeBudgetTest, HasRoomOnlyForWhatCanFinishBeforeTheEnd) {
  const struct {
    milliseconds spent;
    milliseconds expected;
    bool hasRoom;
  } cases[] = {
      {seconds(0), seconds(0), true},
      {seconds(0), seconds(10), true},
      {seconds(0), milliseconds(10'001), false},
      {seconds(4), seconds(6), true},
      {seconds(4), seconds(7), false},
      {milliseconds(9'999), seconds(0), true},
      {seconds(10), seconds(0), false}, // spent: nothing starts
      {seconds(12), seconds(0), false},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    const OCRTimeBudget budget(clock, seconds(10));
    clock.advance(c.spent);
    EXPECT_EQ(budget.hasRoomFor({.wall = c.expected}), c.hasRoom)
        << c.spent.count() << " ms spent, " << c.expected.count() << " ms expected";
  }
}

TEST(OCRTimeBudgetTest, APassStartsOnlyWhenWhatIsLeftCoversThePreviousPass) {
  // Passes over one image of a 10 s budget, each taking the given time.
  const struct {
    std::vector<milliseconds> takes;
    int run;
  } cases[] = {
      {{seconds(3), seconds(3), seconds(3)}, 3},  // 7 s left for a 3 s pass, then 4 s
      {{seconds(4), seconds(4), seconds(4)}, 2},  // 2 s left for a 4 s pass
      {{seconds(6), seconds(1), seconds(1)}, 1},  // 4 s left for a 6 s pass
      {{seconds(1), seconds(5), seconds(1)}, 2},  // 4 s left after a 5 s pass
      {{seconds(12), seconds(1), seconds(1)}, 1}, // the first pass always starts
      {{seconds(0), seconds(0), seconds(0)}, 3},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    const OCRTimeBudget budget(clock, seconds(10));
    int run = 0;
    forEachPassWithinBudget(c.takes, budget, [&](milliseconds takes) {
      ++run;
      clock.advance(takes);
    });
    EXPECT_EQ(run, c.run) << "first pass " << c.takes[0].count() << " ms";
  }
}

} // namespace
} // namespace olvu
