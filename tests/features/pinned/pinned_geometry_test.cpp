#include "features/pinned/pinned_image_layout.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

const PinnedImageLayout kLayout;

DisplayInfo display(const QRectF& frame, const QRectF& visible, bool primary = true,
                    double scale = 1) {
  DisplayInfo info;
  info.frame = frame;
  info.visibleFrame = visible;
  info.isPrimary = primary;
  info.scale = scale;
  return info;
}

// One 1440 x 900 display whose visible area is the whole of it.
const QList<DisplayInfo> kOneScreen{display({0, 0, 1440, 900}, {0, 0, 1440, 900})};

TEST(PinnedGeometryTest, MaximumWindowSizeFollowsTheScreen) {
  struct Row {
    QRectF visible;
    QSizeF expected;
  };
  for (const Row& row : {
           Row{{0, 0, 1440, 900}, {760, 560}},
           Row{{0, 0, 600, 400}, {348, 280}},
           // Narrower than the minimum plus margins: the margins win.
           Row{{0, 0, 200, 150}, {152, 102}},
           Row{{0, 0, 10, 10}, {1, 1}},
       })
    EXPECT_EQ(kLayout.maximumExpandedWindowSize(row.visible), row.expected) << row.visible.width();
}

TEST(PinnedGeometryTest, ScreenContainingPrefersTheLargestOverlapAndKeepsTiesOnTheFirst) {
  const QList<DisplayInfo> two{display({0, 0, 1000, 800}, {0, 0, 1000, 800}),
                               display({1000, 0, 1000, 800}, {1000, 0, 1000, 800}, false)};
  EXPECT_EQ(PinnedGeometry::screenContaining(two, {900, 10, 200, 10})->frame.x(), 0);
  EXPECT_EQ(PinnedGeometry::screenContaining(two, {950, 10, 200, 10})->frame.x(), 1000);
  EXPECT_EQ(PinnedGeometry::screenContaining(two, {5000, 5000, 10, 10})->frame.x(), 0);
  EXPECT_FALSE(PinnedGeometry::screenContaining({}, {0, 0, 10, 10}));
}

TEST(PinnedGeometryTest, ClampKeepsTheMarginOrHugsTheFarEdge) {
  const QRectF visible(0, 0, 1440, 900);
  struct Row {
    const char* name;
    QRectF frame;
    QRectF expected;
  };
  for (const Row& row : {
           Row{"fits: kept 24 from the edges", {-50, 880, 300, 200}, {24, 676, 300, 200}},
           Row{"inside: unchanged", {400, 300, 300, 200}, {400, 300, 300, 200}},
           Row{"too large: capped to the maximum", {0, 0, 2000, 2000}, {24, 24, 760, 560}},
       }) {
    EXPECT_EQ(PinnedGeometry::clamped(kLayout, row.frame, visible), row.expected) << row.name;
  }
  // A 600 x 400 area: a 348-wide frame fits only without its margins... it fits with them.
  EXPECT_EQ(PinnedGeometry::clamped(kLayout, {500, 300, 400, 400}, {0, 0, 600, 400}),
            QRectF(228, 96, 348, 280));
  // Expanding is capped by the area less the margins, not by the maximum window size.
  EXPECT_EQ(PinnedGeometry::clampedToVisibleArea(kLayout, {0, 0, 1000, 700}, visible),
            QRectF(24, 24, 1000, 700));
  EXPECT_EQ(PinnedGeometry::clampedToVisibleArea(kLayout, {0, 0, 2000, 2000}, visible),
            QRectF(24, 24, 1392, 852));
}

TEST(PinnedGeometryTest, DisplaySizeFillsTheBoxUnlessAPreferredSizeIsGiven) {
  const QRectF visible(0, 0, 1440, 900);
  struct Row {
    const char* name;
    QSizeF image;
    std::optional<QSizeF> preferred;
    QSizeF expected;
  };
  for (const Row& row : {
           Row{"small picture enlarged to the width", {100, 50}, std::nullopt, {744, 372}},
           Row{"preferred size kept", {100, 50}, QSizeF(100, 50), {100, 50}},
           Row{"preferred size never enlarged, only shrunk",
               {10, 10},
               QSizeF(2000, 1000),
               {744, 372}},
           Row{"tall picture fills the height", {100, 1000}, std::nullopt, {50, 498}},
           Row{"empty preferred size ignored", {200, 100}, QSizeF(0, 50), {744, 372}},
           Row{"empty picture", {0, 0}, std::nullopt, {498, 498}},
       }) {
    EXPECT_EQ(PinnedGeometry::scaledDisplaySize(kLayout, row.image, visible, row.preferred),
              row.expected)
        << row.name;
  }
}

TEST(PinnedGeometryTest, ImageWindowOpensOverTheSelectionAndGlidesRight) {
  // A 300 x 200 selection whose top-left corner is at (100, 700) (y up: its top is 700).
  const QRectF selection(100, 500, 300, 200);
  const QSizeF shown =
      PinnedGeometry::scaledDisplaySize(kLayout, {300, 200}, {0, 0, 1440, 900}, QSizeF(300, 200));
  ASSERT_EQ(shown, QSizeF(300, 200));
  const QRectF start = PinnedGeometry::resolvedImageFrame(kLayout, kOneScreen, shown, selection);
  // The 8 pt margin around the image and the 46 pt strip below it.
  EXPECT_EQ(start, QRectF(92, 446, 316, 262));
  const QRectF target = PinnedGeometry::pinnedRightSideFrame(kLayout, kOneScreen, start, selection);
  EXPECT_EQ(target, QRectF(1440 - 316 - 24, 446, 316, 262));
  // A window already there does not move: its right-side frame is itself.
  EXPECT_EQ(PinnedGeometry::pinnedRightSideFrame(kLayout, kOneScreen, target, target), target);
  // Without a preferred frame it opens centred on the primary display.
  EXPECT_EQ(PinnedGeometry::resolvedImageFrame(kLayout, kOneScreen, shown, std::nullopt),
            QRectF(562, 319, 316, 262));
  // With no display at all the frame is only made whole.
  EXPECT_EQ(PinnedGeometry::resolvedImageFrame(kLayout, {}, {100.4, 50}, std::nullopt),
            QRectF(590, 337, 260, 226));
}

TEST(PinnedGeometryTest, RightSideFrameKeepsTheHeightInsideTheMargins) {
  struct Row {
    QRectF frame;
    double expectedY;
  };
  for (const Row& row : {Row{{100, 400, 300, 200}, 400}, Row{{100, 800, 300, 200}, 676},
                         Row{{100, 0, 300, 200}, 24}})
    EXPECT_EQ(PinnedGeometry::pinnedRightSideFrame(kLayout, kOneScreen, row.frame, std::nullopt),
              QRectF(1116, row.expectedY, 300, 200))
        << row.frame.y();
}

TEST(PinnedGeometryTest, ItemWindowOpensAtThePointerButBelowTheTop) {
  // The card menu's 1 x 1 frame at the pointer (500, 700): the left edge 8 pt left of it, the
  // top at the frame's top.
  EXPECT_EQ(PinnedGeometry::resolvedItemFrame(kLayout, kOneScreen, QRectF(500, 700, 1, 1)),
            QRectF(492, 701 - 520, 480, 520));
  // Too little room below the pointer: the window stays 24 pt above the bottom.
  EXPECT_EQ(PinnedGeometry::resolvedItemFrame(kLayout, kOneScreen, QRectF(500, 400, 1, 1)),
            QRectF(492, 24, 480, 520));
  // Near the top the window stays 24 pt below it.
  EXPECT_EQ(PinnedGeometry::resolvedItemFrame(kLayout, kOneScreen, QRectF(500, 890, 1, 1)),
            QRectF(492, 900 - 24 - 520, 480, 520));
  // A small screen: asks for 480 x 352, the clamp gives 348 x 280.
  const QList<DisplayInfo> small{display({0, 0, 600, 400}, {0, 0, 600, 400})};
  const QRectF item = PinnedGeometry::resolvedItemFrame(kLayout, small, std::nullopt);
  EXPECT_EQ(item.size(), QSizeF(348, 280));
}

TEST(PinnedGeometryTest, CollapseKeepsTheTopRightCornerAndExpandRestoresTheSize) {
  const QRectF expanded(1000, 300, 400, 300);
  const QRectF ball = PinnedGeometry::collapsedFrame(kLayout, kOneScreen, expanded);
  EXPECT_EQ(ball, QRectF(1310, 510, 90, 90));
  EXPECT_EQ(PinnedGeometry::expandedFrame(kLayout, kOneScreen, ball, expanded, {}),
            QRectF(1000, 300, 400, 300));
  // Nothing saved: the size the image opened at.
  EXPECT_EQ(PinnedGeometry::expandedFrame(kLayout, kOneScreen, ball, std::nullopt, {100, 50}),
            QRectF(1140, 374, 260, 226));
  // A ball moved to the left edge grows inside the area.
  EXPECT_EQ(
      PinnedGeometry::expandedFrame(kLayout, kOneScreen, QRectF(0, 510, 90, 90), expanded, {}),
      QRectF(24, 300, 400, 300));
}

TEST(PinnedGeometryTest, RenderScaleIsTheScreensClampedToOneToThree) {
  EXPECT_EQ(PinnedGeometry::renderScale({display({0, 0, 100, 100}, {0, 0, 100, 100}, true, 4)},
                                        {0, 0, 10, 10}),
            3);
  EXPECT_EQ(PinnedGeometry::renderScale({display({0, 0, 100, 100}, {0, 0, 100, 100}, true, 0.5)},
                                        {0, 0, 10, 10}),
            1);
  EXPECT_EQ(PinnedGeometry::renderScale({}, {0, 0, 10, 10}), 2);
}

TEST(PinnedGeometryTest, IntegralRoundsOriginDownAndFarEdgesUp) {
  EXPECT_EQ(PinnedGeometry::integral({0.5, 1.2, 10.2, 3.9}), QRectF(0, 1, 11, 5));
  EXPECT_EQ(PinnedGeometry::integral({-0.5, -0.5, 1, 1}), QRectF(-1, -1, 2, 2));
}

} // namespace
} // namespace olvu
