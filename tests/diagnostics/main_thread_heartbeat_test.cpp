#include "diagnostics/main_thread_heartbeat.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics_fixture.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace olvu {
namespace {

using test::DiagnosticsTest;
using test::kActive;

class HeartbeatTest : public DiagnosticsTest {
protected:
  // Moves time while the GUI thread does not answer (its events are not processed).
  void advanceBlocked(ScreenshotMainThreadHeartbeat& heartbeat, std::chrono::milliseconds by) {
    for (auto step = 0ms; step < by; step += 500ms) {
      settle(heartbeat);
      clock_.advance(500ms);
      settle(heartbeat);
    }
  }
  // Lines carry the time at which the diagnostics worker writes them.
  static void settle(ScreenshotMainThreadHeartbeat& heartbeat) {
    heartbeat.waitForIdle();
    ScreenshotDiagnostics::waitForIdle();
  }
  void answer(ScreenshotMainThreadHeartbeat& heartbeat) {
    QCoreApplication::processEvents();
    heartbeat.waitForIdle();
    ScreenshotDiagnostics::waitForIdle();
  }
  QStringList heartbeatLines() const { return lines(kActive).filter("main-thread-heartbeat"); }
};

TEST_F(HeartbeatTest, BlockedThreadYieldsDelayedThenResumed) {
  ScreenshotMainThreadHeartbeat heartbeat(
      "capture",
      [] {
        return DiagnosticsMetadata{{"mode", "region"}, {"context", "ignored"}};
      },
      clock_);
  heartbeat.start();
  advanceBlocked(heartbeat, 1000ms); // first ping at 1 s
  advanceBlocked(heartbeat, 5000ms); // the GUI thread stays blocked until 6 s
  answer(heartbeat);
  QStringList log = heartbeatLines();
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0].toStdString(),
            "[2026-01-01T09:00:03.000Z] main-thread-heartbeat-delayed context=capture "
            "delayMs=2000 mode=region sequence=1 thresholdMs=2000");
  EXPECT_EQ(log[1].toStdString(),
            "[2026-01-01T09:00:06.000Z] main-thread-heartbeat-resumed context=capture "
            "delayMs=5000 delayWasReported=true mode=region sequence=1");

  // A prompt answer writes nothing; the next late ping carries the next number.
  advanceBlocked(heartbeat, 1000ms);
  answer(heartbeat);
  EXPECT_EQ(heartbeatLines().size(), 2);
  advanceBlocked(heartbeat, 3000ms);
  EXPECT_TRUE(heartbeatLines().last().contains(
      "heartbeat-delayed context=capture delayMs=2000 mode=region sequence=3"));
  heartbeat.stop();
  answer(heartbeat);
}

TEST_F(HeartbeatTest, StopDropsThePendingPing) {
  ScreenshotMainThreadHeartbeat heartbeat("capture", nullptr, clock_);
  heartbeat.start();
  advanceBlocked(heartbeat, 1000ms);
  heartbeat.stop();
  advanceBlocked(heartbeat, 4000ms);
  answer(heartbeat);
  EXPECT_TRUE(heartbeatLines().isEmpty());
}

} // namespace
} // namespace olvu
