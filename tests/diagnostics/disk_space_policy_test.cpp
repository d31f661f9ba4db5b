/*
 * Checks the rule that turns free bytes and the previous state into a new state, an optional alert
 * and the seconds until the next check, along with the stored form of that state.
 */
#include "diagnostics/disk_space_policy.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace DiskSpaceMonitoringPolicy;

TEST(DiskSpacePolicyTest, Boundaries) {
  const State fresh;
  const State paused{true, true, true};
  const State lowShown{true, false, false};
  struct Case {
    qint64 bytes;
    State previous;
    Evaluation expected;
  };
  // Storing pauses below 512,000,000 bytes and resumes only at 1,000,000,000, so 700,000,000 keeps
  // storing when it was not paused, while 999,999,999 keeps an existing pause. At 2,000,000,000
  // the episode ends and the state is cleared.
  const Case cases[] = {
      {2'000'000'000, paused, {State{}, std::nullopt, 18000}},
      {1'999'999'999, fresh, {State{true, false, false}, Alert::LowSpace, 600}},
      {1'999'999'999, lowShown, {State{true, false, false}, std::nullopt, 600}},
      {512'000'000, fresh, {State{true, false, false}, Alert::LowSpace, 600}},
      {511'999'999, fresh, {State{true, true, true}, Alert::CriticalSpace, 30}},
      {511'999'999, lowShown, {State{true, true, true}, Alert::CriticalSpace, 30}},
      {511'999'999, paused, {State{true, true, true}, std::nullopt, 30}},
      {1'000'000'000, paused, {State{true, true, false}, std::nullopt, 600}},
      {999'999'999, paused, {State{true, true, true}, std::nullopt, 30}},
      {700'000'000, lowShown, {State{true, false, false}, std::nullopt, 600}},
      {-1, fresh, {State{true, true, true}, Alert::CriticalSpace, 30}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(evaluate(c.bytes, c.previous), c.expected) << c.bytes;
}

TEST(DiskSpacePolicyTest, OneEpisodeShowsEachAlertOnce) {
  Evaluation e = evaluate(100'000'000, State{});
  EXPECT_EQ(e.alert, Alert::CriticalSpace);
  // The critical alert also marked the low one as shown, so 1.5 GB resumes storing without an
  // alert, and the drop to 400 MB then pauses again silently.
  e = evaluate(1'500'000'000, e.state);
  EXPECT_EQ(e.alert, std::nullopt);
  EXPECT_FALSE(e.state.isStoragePaused);
  e = evaluate(400'000'000, e.state);
  EXPECT_EQ(e.alert, std::nullopt);
  EXPECT_TRUE(e.state.isStoragePaused);
}

TEST(DiskSpacePolicyTest, StateCodingNeedsAllThreeMembers) {
  const State state{true, false, true};
  EXPECT_EQ(decodeState(encodeState(state)), state);
  EXPECT_EQ(decodeState(R"({"hasShownLowAlert":true,"hasShownCriticalAlert":true})"), std::nullopt);
  // A number is not accepted in place of a boolean.
  EXPECT_EQ(
      decodeState(R"({"hasShownLowAlert":1,"hasShownCriticalAlert":true,"isStoragePaused":true})"),
      std::nullopt);
  EXPECT_EQ(decodeState("garbage"), std::nullopt);
}

} // namespace
} // namespace olvu
