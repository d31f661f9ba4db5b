#include "diagnostics/gui_stall_tally.h"
#include "diagnostics/gui_stall_watch.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics_fixture.h"
#include "foundation/clock.h"
#include "foundation/thread_cpu_time.h"
#include "support/wait_until.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace std::chrono_literals;

namespace olvu {
namespace {

using test::DiagnosticsTest;

std::chrono::nanoseconds at(int ms) {
  return std::chrono::milliseconds(ms);
}

TEST(GuiStallTally, StallsAreFoundWithTheEventThatHeldTheThread) {
  struct Step {
    enum Kind { Event, Wait, Tick } kind;
    int ms;
    const QMetaObject* receiver = nullptr;
    QEvent::Type type = QEvent::None;
    const char* owner = nullptr;
  };
  struct Case {
    const char* label;
    QList<Step> steps;
    std::optional<GuiStall> expected; // after the last step, a tick
  };
  const QMetaObject* quick = &QThread::staticMetaObject;
  const QMetaObject* loop = &QEventLoop::staticMetaObject;
  const QMetaObject* timer = &QTimer::staticMetaObject;
  const QList<Case> cases = {
      {"ticks on time",
       {{Step::Tick, 0}, {Step::Event, 10, quick, QEvent::MetaCall}},
       std::nullopt},
      {"late by less than the threshold",
       {{Step::Tick, 0}, {Step::Event, 10, quick, QEvent::MetaCall}},
       std::nullopt},
      {"an event holds the thread",
       {{Step::Tick, 0},
        {Step::Event, 5, quick, QEvent::Timer},
        {Step::Event, 6, loop, QEvent::MetaCall},
        {Step::Event, 600, quick, QEvent::Paint}},
       GuiStall{500ms, "QEventLoop/MetaCall", 594ms}},
      {"work outside events (the loop slept after the last one)",
       {{Step::Tick, 0}, {Step::Event, 5, quick, QEvent::MetaCall}, {Step::Wait, 6}},
       GuiStall{494ms, "outside-events", 0ms}},
      {"a timer's event names who started the timer",
       {{Step::Tick, 0},
        {Step::Event, 5, timer, QEvent::Timer, "olvu::Pet::startTimers"},
        {Step::Event, 450, quick, QEvent::MetaCall}},
       GuiStall{400ms, "QTimer(olvu::Pet::startTimers)/Timer", 445ms}},
  };
  const int ticks[] = {100, 340, 600, 600, 500};
  for (qsizetype i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    GuiStallTally tally;
    for (const Step& step : c.steps) {
      switch (step.kind) {
      case Step::Tick:
        EXPECT_FALSE(tally.tick(at(step.ms), 100ms, 1000ms));
        break;
      case Step::Event:
        tally.eventStarted(at(step.ms), step.receiver, int(step.type), step.owner);
        break;
      case Step::Wait:
        tally.loopSleeps(at(step.ms), 100ms);
        break;
      }
    }
    // The thread had a core for 120 ms of the stretch.
    const std::optional<GuiStall> stall = tally.tick(at(ticks[i]), 100ms, 1120ms);
    ASSERT_EQ(stall.has_value(), c.expected.has_value());
    if (!stall) continue;
    EXPECT_EQ(stall->duration, c.expected->duration);
    EXPECT_EQ(stall->cause, c.expected->cause);
    EXPECT_EQ(stall->causeDuration, c.expected->causeDuration);
    EXPECT_EQ(stall->cpu, 120ms);
  }
}

// What the watch does over a run of the loop, played by the tally's answers: the thread
// handles each event (all of it on a core unless said) and sleeps in between, where a running
// timer fires when due.
struct LoopEvent {
  int startMs;
  int lengthMs;
  const QMetaObject* receiver = &QTimer::staticMetaObject;
  int cpuMs = -1; // the length
};
struct WatchRun {
  int ownWakeUps = 0;  // ticks that woke the sleeping thread
  int timerStarts = 0; // the timer started or restarted
  int cpuReads = 0;
  QList<GuiStall> stalls;
};

WatchRun playWatch(const QList<LoopEvent>& events, int endMs) {
  constexpr auto interval = 100ms;
  GuiStallTally tally;
  WatchRun run;
  std::chrono::milliseconds cpu{0};
  bool ticking = true;
  std::chrono::milliseconds due{interval};
  std::chrono::milliseconds asleepFrom{0};
  const auto tickAt = [&](std::chrono::milliseconds when) {
    ++run.cpuReads;
    if (const std::optional<GuiStall> stall = tally.tick(when, interval, cpu)) run.stalls << *stall;
  };
  const auto goToSleep = [&](std::chrono::milliseconds when) {
    asleepFrom = when;
    const GuiStallTally::BeforeSleep turn = tally.loopSleeps(when, interval);
    if (turn.tickNow) tickAt(when);
    if (turn.pause) {
      if (!turn.tickNow) ++run.cpuReads;
      tally.paused(cpu);
      ticking = false;
    } else if (turn.tickNow) {
      due = when + interval;
      ++run.timerStarts;
    }
  };
  tally.tick(at(0), interval, cpu);
  goToSleep(0ms);
  const auto sleepUntil = [&](std::chrono::milliseconds until) {
    while (ticking && due < until) {
      ++run.ownWakeUps;
      tickAt(std::max(due, asleepFrom)); // a tick due while the thread worked comes after
      if (tally.tickFoundThreadIdle()) {
        tally.paused(cpu);
        ticking = false;
      }
      due += interval;
    }
  };
  for (const LoopEvent& event : events) {
    const std::chrono::milliseconds start(event.startMs);
    sleepUntil(start);
    if (tally.eventStarted(start, event.receiver, int(QEvent::Timer))) {
      ticking = true;
      due = start + interval;
      ++run.timerStarts;
    }
    cpu += std::chrono::milliseconds(event.cpuMs < 0 ? event.lengthMs : event.cpuMs);
    goToSleep(start + std::chrono::milliseconds(event.lengthMs));
  }
  sleepUntil(std::chrono::milliseconds(endMs));
  return run;
}

// The sleeps of the app's GUI thread at rest, pet on, as measured (ms): each wake is 1 ms of
// work.
QList<LoopEvent> atRest(int fromMs) {
  const int sleeps[] = {181, 179, 16,  66, 98,  3,   47,  1,   10,  118, 156, 23,
                        181, 180, 115, 67, 177, 180, 77,  104, 183, 177, 38,  65,
                        79,  182, 175, 3,  181, 180, 136, 44,  24,  156, 182, 94};
  QList<LoopEvent> events;
  int t = fromMs;
  for (int sleep : sleeps) {
    t += sleep;
    events.append({t, 1});
    t += 1;
  }
  return events;
}

QList<LoopEvent> every(int periodMs, int fromMs, int toMs, int lengthMs) {
  QList<LoopEvent> events;
  for (int t = fromMs; t < toMs; t += periodMs)
    events.append({t, lengthMs});
  return events;
}

// The ticks cost little while the thread wakes often (an animation's frames take them at their
// turns, without a wake-up of their own) and never wake a thread that sleeps long, and no stall
// is missed: not one in a frame, nor one right after the ticks resume.
TEST(GuiStallTally, TheTicksFollowHowOftenTheThreadWakes) {
  struct Case {
    const char* label;
    QList<LoopEvent> events;
    int endMs;
    int maxOwnWakeUps;
    int maxTimerStarts;
    QList<GuiStall> expected;
  };
  const QMetaObject* frame = &QTimer::staticMetaObject;
  const QMetaObject* slow = &QEventLoop::staticMetaObject;
  QList<LoopEvent> framesWithALongOne = every(16, 1000, 3000, 2);
  framesWithALongOne[60] = {1960, 500, slow, 450};
  for (qsizetype i = 61; i < framesWithALongOne.size(); ++i)
    framesWithALongOne[i].startMs += 500;
  const QList<Case> cases = {
      // Frames every 16 ms for 2 s: one wake-up after the last, a restart a tick, none a frame.
      {"an animation's frames", every(16, 1000, 3000, 2), 5000, 1, 4 + 2000 / 80, {}},
      {"an idle app woken each second by its own timer",
       every(1000, 1000, 20001, 3),
       21000,
       0,
       20,
       {}},
      {"an app at rest woken at uneven moments", atRest(1000), 6000, 0, 36, {}},
      {"a frame that holds the thread",
       framesWithALongOne,
       5500,
       1,
       8 + 2500 / 80,
       {GuiStall{400ms, "QEventLoop/Timer", 500ms, 450ms}}},
      // The work before the pause is not the stall's: its processor time counts from the pause.
      {"a stall right after the ticks resume",
       {{200, 90, frame}, {5000, 400, slow, 120}},
       6000,
       0,
       2,
       {GuiStall{300ms, "QEventLoop/Timer", 400ms, 120ms}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const WatchRun run = playWatch(c.events, c.endMs);
    EXPECT_LE(run.ownWakeUps, c.maxOwnWakeUps);
    EXPECT_LE(run.timerStarts, c.maxTimerStarts);
    EXPECT_LE(run.cpuReads, run.timerStarts + c.maxOwnWakeUps + 1);
    ASSERT_EQ(run.stalls.size(), c.expected.size());
    for (qsizetype i = 0; i < run.stalls.size(); ++i) {
      EXPECT_EQ(run.stalls[i].duration, c.expected[i].duration);
      EXPECT_EQ(run.stalls[i].cause, c.expected[i].cause);
      EXPECT_EQ(run.stalls[i].causeDuration, c.expected[i].causeDuration);
      // From the tick or pause before: a few frames' worth may come before the stall.
      EXPECT_GE(run.stalls[i].cpu, c.expected[i].cpu);
      EXPECT_LE(run.stalls[i].cpu, c.expected[i].cpu + 20ms);
    }
  }
}

class GuiStallWatchTest : public DiagnosticsTest {};

// An idle thread is not woken by the watch: its ticks stop once nothing happens and start
// again with the next event.
TEST_F(GuiStallWatchTest, TheTicksPauseWhileTheThreadIsIdle) {
  GuiStallWatch watch;
  EXPECT_TRUE(watch.isTicking());
  EXPECT_TRUE(test::waitUntil([&] { return !watch.isTicking(); }, 5s));
  QObject receiver;
  QMetaObject::invokeMethod(
      &receiver, [] {}, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_TRUE(watch.isTicking());
}

TEST_F(GuiStallWatchTest, AStallIsWrittenWithItsCause) {
  GuiStallWatch watch;
  QTimer work; // what the held thread was doing, named by its class
  QTest::qWait(250);
  QMetaObject::invokeMethod(
      &work, [] { QThread::msleep(400); }, Qt::QueuedConnection);
  QTest::qWait(300); // the stall runs here
  QTest::qWait(300); // the next tick comes late
  ScreenshotDiagnostics::waitForIdle();
  // A loaded machine may add stalls of its own; the one made here is among them.
  const QStringList stalls = lines("screenshot-diagnostics.log")
                                 .filter("main-thread-stall")
                                 .filter("cause=QTimer/MetaCall");
  ASSERT_EQ(stalls.size(), 1) << lines("screenshot-diagnostics.log").join("\n").toStdString();
  EXPECT_TRUE(stalls[0].contains(QRegularExpression("durationMs=([2-9][0-9]{2}|[0-9]{4,})\\b")))
      << stalls[0].toStdString();
  // Asleep, the thread used next to no processor time.
  EXPECT_TRUE(stalls[0].contains(QRegularExpression("cpuMs=[0-9]{1,2}\\b")))
      << stalls[0].toStdString();
}

// In a real loop that sleeps between an animation's frames (the watch keeps its ticks there),
// a frame that holds the thread is written, and once the frames end the ticks pause.
TEST_F(GuiStallWatchTest, AFrameThatHoldsTheThreadIsWrittenAndTheTicksPauseAfter) {
  GuiStallWatch watch;
  QObject animation; // names the frames' timer
  QTimer frames(&animation);
  frames.setTimerType(Qt::PreciseTimer);
  int frame = 0;
  QEventLoop loop;
  QObject::connect(&frames, &QTimer::timeout, &loop, [&] {
    if (++frame == 40) QThread::msleep(500);
    if (frame == 80) frames.stop();
  });
  // Asleep after the frames, the thread must not be woken by the ticks: they have paused.
  bool tickingAtLastSleep = true;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &loop, [&] { tickingAtLastSleep = watch.isTicking(); });
  frames.start(16);
  QTimer::singleShot(3500ms, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(tickingAtLastSleep);
  ScreenshotDiagnostics::waitForIdle();
  const QStringList stalls = lines("screenshot-diagnostics.log")
                                 .filter("main-thread-stall")
                                 .filter("cause=QTimer(QObject)/Timer");
  ASSERT_EQ(stalls.size(), 1) << lines("screenshot-diagnostics.log").join("\n").toStdString();
  EXPECT_TRUE(stalls[0].contains(QRegularExpression("durationMs=([3-9][0-9]{2}|[0-9]{4,})\\b")))
      << stalls[0].toStdString();
}

// A clock's timer that holds the thread is named by the function that started it, and the
// line says how much of the stall was the thread's own work.
TEST_F(GuiStallWatchTest, ATimersStallNamesItsOwnerAndItsProcessorTime) {
  GuiStallWatch watch;
  QTest::qWait(250);
  const auto busy = Clock::system().createTimer(Timer::Mode::SingleShot, [] {
    const auto start = threadCpuTime();
    while (threadCpuTime() - start < 400ms) {
    }
  });
  busy->start(0ms);
  QTest::qWait(300);
  QTest::qWait(300);
  ScreenshotDiagnostics::waitForIdle();
  const QStringList stalls =
      lines("screenshot-diagnostics.log")
          .filter("main-thread-stall")
          .filter("ATimersStallNamesItsOwnerAndItsProcessorTime_Test::TestBody)/Timer");
  ASSERT_EQ(stalls.size(), 1) << lines("screenshot-diagnostics.log").join("\n").toStdString();
  EXPECT_TRUE(stalls[0].contains("cause=QTimer(olvu::")) << stalls[0].toStdString();
  EXPECT_TRUE(stalls[0].contains(QRegularExpression("cpuMs=([4-9][0-9]{2}|[0-9]{4,})\\b")))
      << stalls[0].toStdString();
}

} // namespace
} // namespace olvu
