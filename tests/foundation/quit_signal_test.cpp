#include "foundation/quit_signal.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The owners that wait at a quit share one budget, counted from the first of them.
TEST(QuitSignalTest, EveryWaitOfAQuitTakesWhatIsLeftOfOneBudget) {
  QuitSignal::resetForTesting();
  const Clock::time_point first = Clock::now();
  const struct {
    std::chrono::milliseconds after;
    std::chrono::milliseconds left;
  } rows[] = {
      {0ms, QuitSignal::kWaitBudget},
      {120ms, QuitSignal::kWaitBudget - 120ms},
      {QuitSignal::kWaitBudget, 0ms},
      {5s, 0ms},
      // A caller whose clock read came before the first one's never gets more than the budget.
      {-50ms, QuitSignal::kWaitBudget},
  };
  for (const auto& row : rows)
    EXPECT_EQ(QuitSignal::remainingWait(first + row.after), row.left) << row.after.count();
  // A new quit (tests only) starts a new budget.
  QuitSignal::resetForTesting();
  EXPECT_EQ(QuitSignal::remainingWait(first + 5s), QuitSignal::kWaitBudget);
  QuitSignal::resetForTesting();
}

} // namespace
} // namespace olvu
