#include "diagnostics/gui_stall_tally.h"
#include "diagnostics/gui_stall_watch.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics_fixture.h"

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
  };
  const int ticks[] = {100, 340, 600, 600};
  for (qsizetype i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    GuiStallTally tally;
    for (const Step& step : c.steps) {
      switch (step.kind) {
      case Step::Tick:
        EXPECT_FALSE(tally.tick(at(step.ms), 100ms));
        break;
      case Step::Event:
        tally.eventStarted(at(step.ms), step.receiver, int(step.type));
        break;
      case Step::Wait:
        tally.loopWaits(at(step.ms));
        break;
      }
    }
    const std::optional<GuiStall> stall = tally.tick(at(ticks[i]), 100ms);
    ASSERT_EQ(stall.has_value(), c.expected.has_value());
    if (!stall) continue;
    EXPECT_EQ(stall->duration, c.expected->duration);
    EXPECT_EQ(stall->cause, c.expected->cause);
    EXPECT_EQ(stall->causeDuration, c.expected->causeDuration);
  }
}

class GuiStallWatchTest : public DiagnosticsTest {};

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
}

} // namespace
} // namespace olvu
