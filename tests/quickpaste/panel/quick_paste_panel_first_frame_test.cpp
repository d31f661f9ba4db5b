#include "quickpaste/panel/quick_paste_panel_first_frame.h"

#include "foundation/manual_clock.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// Work held for a showing's first frame runs once, after the window is exposed, hidden or
// after the longest wait, never before, and leaves no timer behind; without a frame awaited it
// runs on the next turn, and never for a context that is gone.
TEST(QuickPastePanelFirstFrameTest, HeldWorkRunsAfterTheFirstExposureOrTheLongestWait) {
  enum class Release { Exposure, Hide, LongestWait, NotAwaited };
  const struct Row {
    const char* name;
    Release release;
  } rows[] = {
      {"exposed", Release::Exposure},
      {"hidden before drawing", Release::Hide},
      {"never drawn", Release::LongestWait},
      {"already up", Release::NotAwaited},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManualClock clock;
    QWindow window;
    window.resize(200, 100);
    QuickPastePanelFirstFrame firstFrame(window, clock);
    QObject context;
    auto gone = std::make_unique<QObject>();
    int runs = 0;
    int runsForGone = 0;
    if (row.release != Release::NotAwaited) firstFrame.awaitDrawing();
    firstFrame.later(&context, [&] { ++runs; });
    firstFrame.later(gone.get(), [&] { ++runsForGone; });
    EXPECT_EQ(runs, 0) << "never within the call";
    gone.reset();
    if (row.release != Release::NotAwaited) {
      clock.advance(QuickPastePanelFirstFrame::kLongestWait - 1ms);
      QCoreApplication::processEvents();
      EXPECT_EQ(runs, 0) << "held while the window has not drawn";
      EXPECT_TRUE(firstFrame.isAwaiting());
    }
    if (row.release == Release::Exposure) window.show();
    if (row.release == Release::Hide) {
      window.show();
      window.hide();
    }
    if (row.release == Release::LongestWait) clock.advance(1ms);
    EXPECT_TRUE(test::waitUntil([&] { return runs > 0; }, 2s));
    QCoreApplication::processEvents();
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runsForGone, 0);
    EXPECT_FALSE(firstFrame.isAwaiting());
    EXPECT_EQ(clock.activeTimerCount(), 0);
  }
}

} // namespace
} // namespace olvu
