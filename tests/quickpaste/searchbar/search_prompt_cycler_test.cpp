/*
 * Drives the rotating search prompt through its phases on a manual clock. A message fades in, is
 * swept, rests and fades out before the next one comes, and a message wider than its container
 * scrolls between the sweep and the rest. The widths and the message list are the inputs; phase,
 * opacity, offset and current message are read back after each advance.
 */
#include "quickpaste/searchbar/search_prompt_cycler.h"

#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Phase = SearchPromptCycler::Phase;

// The clock must stay declared before the cycler: members are built in order and destroyed in
// reverse, so the clock outlives the cycler that was given it.
class SearchPromptCyclerTest : public testing::Test {
protected:
  ManualClock clock;
  SearchPromptCycler cycler{clock};
};

TEST_F(SearchPromptCyclerTest, AMessageThatFitsFadesInSweepsRestsAndHandsOver) {
  cycler.setContainerWidth(200);
  cycler.setTextWidth(150);
  cycler.setMessages({"one", "two"});
  EXPECT_EQ(cycler.currentMessage(), "one");
  EXPECT_EQ(cycler.opacity(), 0);
  struct Step {
    std::chrono::milliseconds by;
    Phase phase;
    const char* message;
  };
  // The advances add up. One cycle is 220 + 1020 + 2000 + 220 = 3460 ms, so the last step runs
  // through all of "two" and lands on the first instant of "one" again.
  const Step steps[] = {{219ms, Phase::FadingIn, "one"}, {1ms, Phase::Sweeping, "one"},
                        {1020ms, Phase::Resting, "one"}, {2000ms, Phase::FadingOut, "one"},
                        {220ms, Phase::FadingIn, "two"}, {3460ms, Phase::FadingIn, "one"}};
  for (const Step& s : steps) {
    clock.advance(s.by);
    EXPECT_EQ(cycler.phase(), s.phase);
    EXPECT_EQ(cycler.currentMessage(), s.message);
  }
  EXPECT_EQ(cycler.sweepProgress(), SearchPromptCycler::kSweepStart) << "band back before the text";
  EXPECT_EQ(cycler.horizontalOffset(), 0);
}

TEST_F(SearchPromptCyclerTest, AWideMessageScrollsToItsEndAtFortyTwoPointsASecond) {
  struct Case {
    double overflow;
    double seconds;
  };
  // The speed gives 84 / 42 = 2 s, but the duration is held between 1.15 and 4.8 s: 30 / 42 ≈ 0.71
  // s is raised and 420 / 42 = 10 s is cut. The cases share one cycler, and setMessages restarts
  // it for each.
  for (const Case c : {Case{30, 1.15}, Case{84, 2.0}, Case{420, 4.8}, Case{1, 0}}) {
    SCOPED_TRACE(c.overflow);
    cycler.setContainerWidth(100);
    cycler.setTextWidth(100 + c.overflow);
    cycler.setMessages({"wide"});
    clock.advance(220ms + 1020ms);
    if (c.seconds == 0) {
      clock.advance(2000ms);
      EXPECT_EQ(cycler.phase(), Phase::FadingOut) << "at most a point too wide never scrolls";
      continue;
    }
    EXPECT_DOUBLE_EQ(SearchPromptCycler::scrollDuration(c.overflow), c.seconds);
    // A scroll starts 320 ms after the sweep ends, a pause that a fitting message does not have.
    clock.advance(320ms);
    EXPECT_EQ(cycler.phase(), Phase::Scrolling);
    clock.advance(std::chrono::milliseconds(qRound64(c.seconds * 1000)));
    EXPECT_DOUBLE_EQ(cycler.horizontalOffset(), -c.overflow);
    clock.advance(2000ms);
    EXPECT_EQ(cycler.phase(), Phase::FadingOut);
  }
}

TEST_F(SearchPromptCyclerTest, AResizeSnapsTheScrollBackAtOnce) {
  cycler.setContainerWidth(100);
  cycler.setTextWidth(300);
  cycler.setMessages({"wide"});
  // One second into the scroll. The overflow of 200 takes 200 / 42 ≈ 4.76 s, so it is still under
  // way when the width changes.
  clock.advance(220ms + 1020ms + 320ms + 1000ms);
  EXPECT_LT(cycler.horizontalOffset(), -10);
  cycler.setContainerWidth(120);
  // The text is still 180 too wide for the new container, so the reset comes from the resize
  // itself and not from the message now fitting.
  EXPECT_EQ(cycler.horizontalOffset(), 0);
  EXPECT_FALSE(cycler.isAnimating());
}

TEST_F(SearchPromptCyclerTest, EmptyAndSingleMessageLists) {
  cycler.setMessages({});
  EXPECT_EQ(cycler.currentMessage(), QString());
  EXPECT_EQ(cycler.phase(), Phase::Idle);
  // An empty list must leave no timer running, and the 5 s that follow, longer than a full cycle,
  // must not start one.
  EXPECT_EQ(clock.activeTimerCount(), 0);
  clock.advance(5s);
  EXPECT_EQ(cycler.opacity(), 0);

  cycler.setMessages({"only"});
  for (int cycle = 0; cycle < 3; ++cycle) {
    clock.advance(220ms + 1020ms + 2000ms);
    EXPECT_EQ(cycler.phase(), Phase::FadingOut);
    clock.advance(220ms);
    EXPECT_EQ(cycler.opacity(), 0) << "faded out before it comes again";
    EXPECT_EQ(cycler.currentMessage(), "only");
    EXPECT_EQ(cycler.phase(), Phase::FadingIn);
  }
}

TEST_F(SearchPromptCyclerTest, ANewListStartsOverFromTheFirstMessage) {
  cycler.setMessages({"a", "b", "c"});
  clock.advance(3460ms * 2);
  EXPECT_EQ(cycler.currentMessage(), "c");
  cycler.setMessages({"x", "y"});
  EXPECT_EQ(cycler.currentMessage(), "x");
  EXPECT_EQ(cycler.phase(), Phase::FadingIn);
  EXPECT_EQ(SearchPromptCycler::bandWidth(0), 56);
  EXPECT_EQ(SearchPromptCycler::bandWidth(1), 56);
  EXPECT_EQ(SearchPromptCycler::bandWidth(300), 120);
}

} // namespace
} // namespace olvu
