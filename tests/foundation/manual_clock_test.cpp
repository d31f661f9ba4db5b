/*
 * Checks the clock that other tests move by hand. advance() carries time forward and fires each
 * timer at its due moment, setNow() shifts only the wall clock, and stall() lets time pass without
 * firing until the next advance. Timers follow the monotonic time, so a changed date leaves them
 * alone.
 */
#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace olvu {
namespace {

TEST(ManualClockTest, FiresDueTimersInOrderWithTheirDueTime) {
  ManualClock clock;
  const QDateTime start = clock.now();
  std::vector<std::pair<QString, qint64>> fired;
  auto record = [&](const char* name) {
    // name is captured by value because record's parameter is gone when the timer fires. The time
    // is read during the callback, so it shows the due moment and not the end of the advance.
    return [&fired, &clock, start, name] {
      fired.emplace_back(QString::fromLatin1(name), start.msecsTo(clock.now()));
    };
  };
  auto late = clock.createTimer(Timer::Mode::SingleShot, record("late"));
  auto early = clock.createTimer(Timer::Mode::SingleShot, record("early"));
  auto tieA = clock.createTimer(Timer::Mode::SingleShot, record("tieA"));
  auto tieB = clock.createTimer(Timer::Mode::SingleShot, record("tieB"));
  auto repeat = clock.createTimer(Timer::Mode::Repeating, record("repeat"));
  late->start(900ms);
  early->start(100ms);
  tieB->start(300ms);
  tieA->start(300ms); // started later: fires after tieB
  repeat->start(400ms);

  clock.advance(1000ms);
  // The repeating timer fires at 400 and 800 ms within the single advance; its next turn, 1200,
  // lies beyond the end.
  const std::vector<std::pair<QString, qint64>> expected{{"early", 100},  {"tieB", 300},
                                                         {"tieA", 300},   {"repeat", 400},
                                                         {"repeat", 800}, {"late", 900}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(clock.monotonic(), 1000ms);
  EXPECT_EQ(start.msecsTo(clock.now()), 1000);
  EXPECT_FALSE(early->isActive());
  EXPECT_TRUE(repeat->isActive());
}

TEST(ManualClockTest, StoppedRestartedAndDestroyedTimers) {
  ManualClock clock;
  int count = 0;
  auto stopped = clock.createTimer(Timer::Mode::SingleShot, [&] { count += 100; });
  auto restarted = clock.createTimer(Timer::Mode::SingleShot, [&] { count += 1; });
  auto destroyed = clock.createTimer(Timer::Mode::SingleShot, [&] { count += 1000; });
  stopped->start(10ms);
  stopped->stop();
  restarted->start(10ms);
  destroyed->start(10ms);
  // Destroying a started timer must withdraw it from the clock, or its callback would add 1000.
  destroyed.reset();
  clock.advance(5ms);
  restarted->start(10ms); // due at 15 ms now
  clock.advance(9ms);
  EXPECT_EQ(count, 0);
  clock.advance(1ms);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(ManualClockTest, CallbackMayDestroyItsOwnTimerAndStartOthers) {
  ManualClock clock;
  std::unique_ptr<Timer> self;
  std::unique_ptr<Timer> chained;
  int chainedFired = 0;
  self = clock.createTimer(Timer::Mode::Repeating, [&] {
    // This destroys the timer whose callback is running, yet the lines below still use the
    // captures, so the callback must stay alive until it returns.
    self.reset();
    chained = clock.createTimer(Timer::Mode::SingleShot, [&] { ++chainedFired; });
    chained->start(10ms);
  });
  self->start(10ms);
  // One advance covers both: self fires at 10 ms, and the timer it starts there is due at 20.
  clock.advance(20ms);
  EXPECT_EQ(chainedFired, 1);
}

TEST(ManualClockTest, WallClockJumpFiresNothing) {
  ManualClock clock;
  int fired = 0;
  auto timer = clock.createTimer(Timer::Mode::SingleShot, [&] { ++fired; });
  timer->start(1000ms);
  clock.setNow(clock.now().addSecs(3600));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(clock.monotonic(), 0ms);
}

TEST(ManualClockTest, StallFiresLateAndTimeNeverGoesBack) {
  ManualClock clock;
  std::vector<std::chrono::milliseconds> firedAt;
  auto timer =
      clock.createTimer(Timer::Mode::SingleShot, [&] { firedAt.push_back(clock.monotonic()); });
  timer->start(100ms);
  clock.stall(250ms);
  EXPECT_TRUE(firedAt.empty());
  // Even a zero advance fires what is overdue, at 250 ms and not at the missed 100.
  clock.advance(0ms);
  EXPECT_EQ(firedAt, std::vector{250ms});
  EXPECT_EQ(clock.monotonic(), 250ms);
}

} // namespace
} // namespace olvu
