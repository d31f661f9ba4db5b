/*
 * Checks the lines that timed stages write at their beginning, end and time-out, and the watchdog
 * timer behind them. beginStage() returns the ID that endStage() needs, and the manual clock
 * decides which of the two, end or time-out, comes first.
 */
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics_fixture.h"

using namespace std::chrono_literals;

namespace olvu {
namespace {

using test::DiagnosticsTest;
using test::kActive;

// The log writes IDs in upper case without braces, while QUuid gives lower case.
QString uuid(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).toUpper();
}

TEST_F(DiagnosticsTest, EndedStageWritesBeginAndEndAndStopsTheWatchdog) {
  const QUuid id = ScreenshotDiagnostics::beginStage("capture", 6, [] {
    return DiagnosticsMetadata{{"stage", "renamed"}, {"extra", "1"}};
  });
  advance(1200ms);
  EXPECT_EQ(clock_.activeTimerCount(), 1);
  ScreenshotDiagnostics::endStage(id, "success");
  const QStringList log = lines(kActive);
  ASSERT_EQ(log.size(), 2);
  // The caller's metadata replaces the built-in stage field in this line; the end line keeps the
  // name passed to beginStage().
  EXPECT_EQ(log[0], "[2026-01-01T09:00:00.000Z] stage-begin extra=1 id=" + uuid(id) +
                        " stage=renamed timeoutMs=6000");
  EXPECT_EQ(log[1], "[2026-01-01T09:00:01.200Z] stage-end durationMs=1200 id=" + uuid(id) +
                        " outcome=success stage=capture");
  EXPECT_EQ(clock_.activeTimerCount(), 0);
}

TEST_F(DiagnosticsTest, OverdueStageTimesOutOnceAndALateEndWritesNothing) {
  const QUuid id = ScreenshotDiagnostics::beginStage("slow", 1);
  // Zero means no time-out, not one that is due at once.
  const QUuid endless = ScreenshotDiagnostics::beginStage("endless", 0);
  advance(500ms);
  EXPECT_EQ(lines(kActive).size(), 2);
  advance(500ms);
  // The limit of 1 s was reached by the step before. Five more seconds and a late end must not add
  // a line for this stage.
  advance(5000ms);
  ScreenshotDiagnostics::endStage(id, "success");
  QStringList log = lines(kActive);
  ASSERT_EQ(log.size(), 3);
  EXPECT_EQ(log[2], "[2026-01-01T09:00:01.000Z] stage-timeout durationMs=1000 id=" + uuid(id) +
                        " stage=slow timeoutMs=1000");
  // The stage without a time-out keeps the one watchdog alive until it ends.
  EXPECT_EQ(clock_.activeTimerCount(), 1);
  ScreenshotDiagnostics::endStage(endless, "success");
  ScreenshotDiagnostics::waitForIdle();
  EXPECT_EQ(clock_.activeTimerCount(), 0);
  EXPECT_TRUE(lines(kActive).last().contains("stage-end durationMs=6000"));
}

} // namespace
} // namespace olvu
