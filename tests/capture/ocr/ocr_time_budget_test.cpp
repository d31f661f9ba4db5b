#include "capture/ocr/ocr_time_budget.h"

#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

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
    EXPECT_EQ(budget.hasRoomFor(c.expected), c.hasRoom)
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
