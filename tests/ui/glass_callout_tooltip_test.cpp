/*
 * Checks the callout from its geometry up to its use. Tail placement and outline are compared as
 * plain numbers and points, then the widget's size under a width limit, and last a hover hint that
 * shows the callout over a painted tile, timed by a manual clock.
 */
#include "foundation/manual_clock.h"
#include "ui/glass_callout_tooltip.h"
#include "ui/hover_hint.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(GlassCalloutTooltipTest, TailCentreKeepsOffTheCorners) {
  // The centre is width times anchor, held between 24 and width - 24: a width of 200 with anchor 1
  // gives 176. At 48 or less there is no room to move, so the middle is used, as 40 gives 20.
  struct Case {
    double width, anchor, expected;
  } cases[] = {
      {200, 0.5, 100}, {200, 0, 24}, {200, 1, 176}, {200, -3, 24}, {200, 7, 176},
      {40, 0, 20},     {40, 1, 20},  {48, 0.1, 24}, {48, 0.9, 24}, {20, 0.2, 10},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(GlassCalloutTooltip::tailCenterX(c.width, c.anchor), c.expected)
        << c.width << " " << c.anchor;
}

TEST(GlassCalloutTooltipTest, TailPointsAndOutline) {
  GlassCalloutBubbleShape shape;
  // A 40-wide body leaves 10 straight points for the tail.
  const auto narrow = shape.resolvedTail(QRectF(0, 0, 40, 30), 38);
  // A centre of 20 with 5 to each side puts the bases at 15 and 25.
  EXPECT_DOUBLE_EQ(narrow.leftBase.x(), 15);
  EXPECT_DOUBLE_EQ(narrow.rightBase.x(), 25);
  EXPECT_DOUBLE_EQ(narrow.leftBase.y(), 30);
  // The tip at 38 is 8 below the body, and the control lies 0.54 of that way out, at 34.32.
  EXPECT_DOUBLE_EQ(narrow.leftControl.y(), 30 + 8 * 0.54);
  EXPECT_DOUBLE_EQ(narrow.leftControl.x(), 20 - 0.36 * 5);
  // A tip above the body moves the base to the body's top edge, here 8.
  const auto onTop = shape.resolvedTail(QRectF(0, 8, 200, 30), 0);
  EXPECT_DOUBLE_EQ(onTop.leftBase.y(), 8);
  EXPECT_DOUBLE_EQ(onTop.leftControl.y(), 8 - 8 * 0.54);

  // The rect given to `path` covers body and tail together, so points beside the tail lie inside
  // the rect but outside the outline.
  const QPainterPath bottom = shape.path(QRectF(0, 0, 120, 40));
  EXPECT_TRUE(bottom.contains(QPointF(60, 36))) << "near the tip";
  EXPECT_FALSE(bottom.contains(QPointF(20, 38))) << "beside the tail";
  EXPECT_FALSE(bottom.contains(QPointF(0.5, 0.5))) << "a curved corner";
  shape.tailEdge = GlassCalloutTailEdge::Top;
  const QPainterPath top = shape.path(QRectF(0, 0, 120, 40));
  EXPECT_TRUE(top.contains(QPointF(60, 2)));
  EXPECT_FALSE(top.contains(QPointF(20, 2))) << "beside the tail";
}

TEST(GlassCalloutTooltipTest, InsetsAndWidthLimit) {
  GlassCalloutTooltip callout;
  callout.setText(QStringLiteral("Text Editor"));
  const QSize natural = callout.size();
  GlassCalloutTooltip::Style style;
  style.tailEdge = GlassCalloutTailEdge::Top;
  callout.setStyle(style);
  EXPECT_EQ(callout.size(), natural) << "the tail's side has the larger inset either way";
  style.maxWidth = 40;
  callout.setStyle(style);
  // The limit applies to the text; the insets add 28. The unchanged height below shows that the
  // text does not wrap onto a second line.
  EXPECT_EQ(callout.width(), 40 + 28);
  EXPECT_EQ(callout.height(), natural.height());
}

// Painted controls in a row: the callout centres its tip over the hovered one after the
// hover delay, sits the given distance above it and goes when the pointer leaves.
TEST(GlassCalloutTooltipTest, HoverHintShowsACalloutAboveAPaintedControl) {
  ManualClock clock;
  QWidget window;
  window.resize(400, 130);
  window.show();
  HoverHint hint(window, clock);
  int changes = 0;
  QObject::connect(&hint, &HoverHint::shownChanged, [&changes] { ++changes; });
  const QRect tile(150, 60, 58, 58);
  hint.hover(QStringLiteral("app1"), tile, 56, QStringLiteral("Files"),
             HoverHint::Placement::CalloutAbove);
  // The delay is 1000ms: still hidden at 999, shown one millisecond later.
  clock.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(hint.isShown());
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(hint.isShown());
  EXPECT_EQ(hint.shownText(), QStringLiteral("Files"));
  const QRect bubble = hint.bubbleGeometry();
  // The distance of 56 is measured from the tile's top to the bubble's top, not to its tip.
  EXPECT_EQ(bubble.top(), 60 - 56);
  // QRect::center rounds (150 + 207) / 2 down to 178, so the half is added back; the tolerance of
  // 1 covers placement on whole pixels.
  EXPECT_NEAR(bubble.left() + GlassCalloutTooltip::tailCenterX(bubble.width(), 0.5),
              tile.center().x() + 0.5, 1);
  hint.leave();
  EXPECT_FALSE(hint.isShown());
  // One signal for showing and one for hiding; starting the delay sends none.
  EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace olvu
