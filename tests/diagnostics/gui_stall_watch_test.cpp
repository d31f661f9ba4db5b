#include "diagnostics/gui_stall_tally.h"
#include "diagnostics/gui_stall_watch.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics_fixture.h"
#include "foundation/clock.h"
#include "foundation/thread_cpu_time.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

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
    const char* receiver = nullptr;
    QEvent::Type type = QEvent::None;
    const char* owner = nullptr;
  };
  struct Case {
    const char* label;
    QList<Step> steps;
    std::optional<GuiStall> expected; // after the last step, a tick
  };
  const QList<Case> cases = {
      {"ticks on time", {{Step::Tick, 0}, {Step::Event, 10, "A", QEvent::MetaCall}}, std::nullopt},
      {"late by less than the threshold",
       {{Step::Tick, 0}, {Step::Event, 10, "A", QEvent::MetaCall}},
       std::nullopt},
      {"an event holds the thread",
       {{Step::Tick, 0},
        {Step::Event, 5, "Quick", QEvent::Timer},
        {Step::Event, 6, "olvu::Prefetch", QEvent::MetaCall},
        {Step::Event, 600, "Late", QEvent::Paint}},
       GuiStall{500ms, "olvu::Prefetch/MetaCall", 594ms}},
      {"work outside events (the loop slept after the last one)",
       {{Step::Tick, 0}, {Step::Event, 5, "Short", QEvent::MetaCall}, {Step::Wait, 6}},
       GuiStall{500ms, "outside-events", 0ms}},
      {"a timer's event names who started the timer",
       {{Step::Tick, 0},
        {Step::Event, 5, "QTimer", QEvent::Timer, "olvu::Pet::startTimers"},
        {Step::Event, 450, "Short", QEvent::MetaCall}},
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
        tally.loopWaits(at(step.ms));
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

// The ticks pause over an idle stretch: a tick that saw no event says so, and the pause
// before a resume is not taken for a stall, while a stall after the resume still is.
TEST(GuiStallTally, APauseBetweenTicksIsNoStall) {
  GuiStallTally tally;
  EXPECT_FALSE(tally.tick(at(0), 100ms));
  EXPECT_FALSE(tally.sawEventsSinceTick());
  tally.eventStarted(at(10), "A", int(QEvent::MetaCall));
  EXPECT_TRUE(tally.sawEventsSinceTick());
  EXPECT_FALSE(tally.tick(at(100), 100ms));
  EXPECT_FALSE(tally.sawEventsSinceTick()); // idle from here: the ticks pause
  tally.resume(at(60000));
  tally.eventStarted(at(60000), "Quick", int(QEvent::Timer));
  EXPECT_FALSE(tally.tick(at(60100), 100ms));
  // The loop may sleep before a tick is due; past it, the late tick must come first.
  EXPECT_TRUE(tally.mayPause(at(60150), 100ms));
  EXPECT_FALSE(tally.mayPause(at(60200), 100ms));
  tally.resume(at(90000));
  tally.eventStarted(at(90000), "Long", int(QEvent::Paint));
  EXPECT_FALSE(tally.mayPause(at(90450), 100ms));
  const std::optional<GuiStall> stall = tally.tick(at(90500), 100ms);
  ASSERT_TRUE(stall);
  EXPECT_EQ(stall->duration, 400ms);
  EXPECT_EQ(stall->cause, "Long/Paint");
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
