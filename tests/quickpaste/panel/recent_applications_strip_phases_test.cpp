/*
 * Tests the two phases of a strip, its reserved space and its visible content, with a manual
 * clock, and the text signature of a window size. Showing reserves space first and draws later;
 * hiding removes the content first and frees the space last.
 */
#include "quickpaste/panel/recent_applications_strip_phases.h"

#include "foundation/manual_clock.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

TEST(RecentApplicationsStripPhases, ShowReservesFirstHideReleasesLast) {
  ManualClock clock;
  RecentApplicationsStripPhases strip(clock, {});
  struct Step {
    const char* label;
    std::optional<bool> present; // none: only time passes
    std::chrono::milliseconds advance;
    bool space, content;
  };
  // The steps share one strip and one clock, so their order matters. Content appears 16 ms after a
  // show, and space goes 240 ms after a hide (239 + 1, later 100 + 140). The second show is
  // reversed after 10 ms, before its frame is due.
  const QList<Step> steps = {
      {"show: room at once", true, 0ms, true, false},
      {"one frame later: drawn", std::nullopt, 16ms, true, true},
      {"hide: animates out, room kept", false, 0ms, true, false},
      {"during the animation", std::nullopt, 239ms, true, false},
      {"after it: room given back", std::nullopt, 1ms, false, false},
      {"show again", true, 10ms, true, false},
      {"reversed before the frame", false, 100ms, true, false},
      {"the cancelled show never draws", std::nullopt, 140ms, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    if (s.present) strip.update(*s.present);
    clock.advance(s.advance);
    EXPECT_EQ(strip.isSpaceReserved(), s.space);
    EXPECT_EQ(strip.isContentVisible(), s.content);
  }
}

TEST(RecentApplicationsStripPhases, SizeSignatureRoundsToWholePoints) {
  // 635 / 3 is 211.67 and rounds to 212; with 57 added, 268.67 rounds to 269.
  EXPECT_EQ(quickPastePanelWindowSizeSignature(1320, 635.0 / 3), "1320x212");
  EXPECT_EQ(quickPastePanelWindowSizeSignature(1320, 635.0 / 3 + 57), "1320x269");
  EXPECT_EQ(quickPastePanelWindowSizeSignature(1319.6, 363.4), "1320x363");
}

} // namespace
} // namespace olvu
