#include "features/pinned/pinned_frame_updates.h"
#include "features/pinned/pinned_resize_rules.h"
#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Region = PinnedItemResizeRegion;

const QSizeF kMinimum(260, 180);
const QRectF kVisible(0, 0, 1440, 900);

TEST(PinnedResizeRulesTest, HitTestFindsEdgesAndCornersAndLeavesTheInterior) {
  const QRectF bounds(0, 0, 400, 300);
  struct Row {
    QPointF point;
    std::optional<Region> expected;
  };
  for (const Row& row : {
           Row{{2, 298}, Region::TopLeft},
           Row{{200, 296}, Region::Top},
           Row{{398, 299}, Region::TopRight},
           Row{{0, 150}, Region::Left},
           Row{{394, 150}, Region::Right},
           Row{{200, 0}, Region::Bottom},
           Row{{6, 6}, Region::BottomLeft},
           Row{{400, 3}, Region::BottomRight},
           Row{{200, 150}, std::nullopt},
           Row{{7, 150}, std::nullopt},
           Row{{401, 150}, std::nullopt},
       })
    EXPECT_EQ(PinnedResize::hitTest(row.point, bounds, 6), row.expected)
        << row.point.x() << "," << row.point.y();
  // A view lower than both bands: the top band wins.
  EXPECT_EQ(PinnedResize::hitTest({50, 5}, {0, 0, 100, 10}, 6), Region::Top);
  // A thickness below 1 counts as 1.
  EXPECT_EQ(PinnedResize::hitTest({1, 50}, {0, 0, 100, 100}, 0), Region::Left);
}

TEST(PinnedResizeRulesTest, EdgesStopAtTheScreenAndTheMinimumWins) {
  const QRectF start(500, 300, 400, 300);
  const QPointF from(900, 450);
  struct Row {
    const char* name;
    Region region;
    QPointF to;
    QRectF expected;
  };
  for (const Row& row : {
           Row{"right grows", Region::Right, {950, 450}, {500, 300, 450, 300}},
           Row{"right stops at the minimum", Region::Right, {0, 450}, {500, 300, 260, 300}},
           Row{"right stops at the screen", Region::Right, {5000, 450}, {500, 300, 940, 300}},
           Row{"left stops at the minimum", Region::Left, {5000, 450}, {640, 300, 260, 300}},
           Row{"left stops at the screen", Region::Left, {-5000, 450}, {0, 300, 900, 300}},
           Row{"top grows up", Region::Top, {900, 500}, {500, 300, 400, 350}},
           Row{"top stops at the screen", Region::Top, {900, 5000}, {500, 300, 400, 600}},
           Row{"bottom stops at the minimum", Region::Bottom, {900, 5000}, {500, 420, 400, 180}},
       })
    EXPECT_EQ(PinnedResize::itemFrame(start, from, row.to, kMinimum, kVisible, row.region),
              row.expected)
        << row.name;
  // A window lower than the minimum dragged by its side grows upwards to it.
  EXPECT_EQ(
      PinnedResize::itemFrame({500, 300, 400, 100}, from, from, kMinimum, kVisible, Region::Left),
      QRectF(500, 300, 400, 180));
  // A window past the screen's right edge is pulled back at the first event, but not below
  // the minimum width.
  EXPECT_EQ(
      PinnedResize::itemFrame({1000, 300, 600, 300}, from, from, kMinimum, kVisible, Region::Right),
      QRectF(1000, 300, 440, 300));
  EXPECT_EQ(
      PinnedResize::itemFrame({1200, 300, 400, 300}, from, from, kMinimum, kVisible, Region::Right),
      QRectF(1200, 300, 260, 300));
}

TEST(PinnedResizeRulesTest, CornersKeepTheAspectRatio) {
  const QRectF start(400, 300, 400, 200);
  struct Row {
    const char* name;
    Region region;
    QPointF offset;
    QRectF expected;
  };
  for (const Row& row : {
           // Along its own diagonal by its own size: twice as large, top-left fixed.
           Row{"bottom-right doubles", Region::BottomRight, {400, -200}, {400, 100, 800, 400}},
           Row{"top-right doubles", Region::TopRight, {400, 200}, {400, 300, 800, 400}},
           Row{"top-left doubles", Region::TopLeft, {-400, 200}, {0, 300, 800, 400}},
           // Towards the fixed corner: the tighter minimum (height 180 of 200) is met exactly.
           Row{"bottom-left stops at the minimum",
               Region::BottomLeft,
               {390, 190},
               {440, 320, 360, 180}},
           // Off the diagonal: the projection counts.
           Row{"projection", Region::BottomRight, {100, 0}, {400, 260, 480, 240}},
       })
    EXPECT_EQ(PinnedResize::itemFrame(start, {0, 0}, row.offset, kMinimum, kVisible, row.region),
              row.expected)
        << row.name;
  // Not past the screen: the room below (500 of 200) caps the scale at 2.5.
  EXPECT_EQ(PinnedResize::itemFrame(start, {0, 0}, {5000, -2500}, kMinimum, kVisible,
                                    Region::BottomRight),
            QRectF(400, 0, 1000, 500));
}

TEST(PinnedResizeRulesTest, HandleShrinksTowardsTheTopRightCorner) {
  const QSizeF minimum(260, 226);
  const QRectF start(800, 300, 520, 452);
  // Dragged up and right far: never below the minimum, top-right corner fixed.
  EXPECT_EQ(PinnedResize::handleFrame(start, {2000, 2000}, minimum, kVisible,
                                      PinnedResizeMode::AspectRatio),
            QRectF(1320 - 260, 752 - 226, 260, 226));
  // Dragged down-left along the diagonal by half its size: one and a half times as large.
  EXPECT_EQ(PinnedResize::handleFrame(start, {-260, -226}, minimum, kVisible,
                                      PinnedResizeMode::AspectRatio),
            QRectF(1320 - 780, 752 - 678, 780, 678));
  // Horizontal: only the width changes, the right edge stays.
  EXPECT_EQ(
      PinnedResize::handleFrame(start, {-100, 40}, minimum, kVisible, PinnedResizeMode::Horizontal),
      QRectF(700, 300, 620, 452));
}

TEST(PinnedResizeRulesTest, MixedModeLocksItsChoiceSixPointsOut) {
  struct Row {
    QPointF first;
    PinnedResizeMode expected;
    bool locks;
  };
  for (const Row& row : {Row{{-30, 5}, PinnedResizeMode::Horizontal, true},
                         Row{{-10, -25}, PinnedResizeMode::AspectRatio, true},
                         Row{{0, 4}, PinnedResizeMode::AspectRatio, false},
                         Row{{-3, 1}, PinnedResizeMode::Horizontal, false}}) {
    std::optional<PinnedResizeMode> locked;
    EXPECT_EQ(
        PinnedResize::lockedMode(PinnedResizeMode::AspectRatioWithHorizontal, row.first, locked),
        row.expected);
    EXPECT_EQ(locked.has_value(), row.locks);
  }
  std::optional<PinnedResizeMode> locked = PinnedResizeMode::Horizontal;
  EXPECT_EQ(
      PinnedResize::lockedMode(PinnedResizeMode::AspectRatioWithHorizontal, {0, -100}, locked),
      PinnedResizeMode::Horizontal);
  EXPECT_EQ(PinnedResize::lockedMode(PinnedResizeMode::AspectRatio, {-30, 0}, locked),
            PinnedResizeMode::AspectRatio);
}

TEST(PinnedFrameUpdatesTest, OneFramePerIntervalAndTheReleaseAppliesTheLast) {
  ManualClock clock;
  QRectF current(0, 0, 100, 100);
  QList<QRectF> applied;
  PinnedFrameUpdates updates(
      clock, std::chrono::milliseconds(16), [&] { return current; },
      [&](const QRectF& frame) {
        applied.append(frame);
        current = frame;
      });
  for (int i = 1; i <= 10; ++i)
    updates.propose(QRectF(0, 0, 100 + i, 100));
  EXPECT_TRUE(applied.isEmpty());
  clock.advance(std::chrono::milliseconds(16));
  ASSERT_EQ(applied.size(), 1);
  EXPECT_EQ(applied.back().width(), 110);
  // The same frame as the window's queues nothing.
  updates.propose(current);
  clock.advance(std::chrono::milliseconds(32));
  EXPECT_EQ(applied.size(), 1);
  // The release applies what waits at once.
  updates.propose(QRectF(0, 0, 200, 100));
  updates.flush();
  ASSERT_EQ(applied.size(), 2);
  EXPECT_EQ(applied.back().width(), 200);
  clock.advance(std::chrono::milliseconds(32));
  EXPECT_EQ(applied.size(), 2);
}

} // namespace
} // namespace olvu
