/*
 * Checks the pure layout arithmetic for annotations: marker numbers, callout and colour label
 * boxes, connector lines and ruler texts. The functions take plain values, so no editor or window
 * is needed.
 */
#include "screenshot/editor/annotation_layout.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

using namespace AnnotationLayout;

EditorAnnotation marker(QString text = {}) {
  return EditorAnnotation{.id = QUuid::createUuid(), .tool = EditorTool::marker, .text = text};
}

TEST(AnnotationLayout, MarkersAreNumberedByTheirPlace) {
  EXPECT_EQ(markerGlyph(1), QStringLiteral("①"));
  EXPECT_EQ(markerGlyph(20), QStringLiteral("⑳"));
  EXPECT_EQ(markerGlyph(21), "21");
  EXPECT_EQ(markerGlyph(0), "0");
  EXPECT_EQ(markerGlyph(-2), "-2");
  const EditorAnnotation a = marker(), b = marker(), c = marker();
  const QList<EditorAnnotation> list{a, EditorAnnotation{.tool = EditorTool::rectangle}, b, c};
  // Three markers give 4, as the rectangle between them is not counted.
  EXPECT_EQ(nextMarkerNumber(list), 4);
  EXPECT_EQ(nextMarkerNumber({}), 1);
  EXPECT_EQ(markerDisplayNumber(list, b), 2);
  // This marker is not in the list, so its text decides: " 7 " is read as 7, while "7a" and empty
  // text fall back to the next free number, 4.
  EXPECT_EQ(markerDisplayNumber(list, marker(" 7 ")), 7);
  EXPECT_EQ(markerDisplayNumber(list, marker("7a")), 4);
  EXPECT_EQ(markerDisplayNumber(list, marker()), 4);
}

TEST(AnnotationLayout, CalloutsConnectorsAndColourControls) {
  EXPECT_EQ(calloutSize("  ", 0), QSizeF(76, 42));
  // A text width of 10.2 stays at the 76-point minimum; 100.4 goes past it and ends on a whole
  // number.
  EXPECT_EQ(calloutSize("x", 10.2), QSizeF(76, 42));
  EXPECT_EQ(calloutSize("long", 100.4), QSizeF(133, 42));
  EXPECT_TRUE(showsCallout("", true));
  EXPECT_FALSE(showsCallout(" \n", false));
  EXPECT_EQ(constrainedCalloutRect({-5, 10}, {500, 500}, {0, 0, 200, 100}), QRectF(0, 0, 200, 100));
  // Pushed left until it fits: 200 - 76 = 124.
  EXPECT_EQ(constrainedCalloutRect({190, 10}, {76, 42}, {0, 0, 200, 100}), QRectF(124, 10, 76, 42));
  // The point lies inside this callout, so the line starts right at it; for the callout on the
  // right it starts 13 points towards it.
  EXPECT_EQ(connectorStart({100, 100}, {80, 80, 76, 42}), QPointF(100, 100));
  EXPECT_EQ(connectorStart({100, 100}, {200, 80, 76, 42}), QPointF(113, 100));

  const QRectF control(300, 100, 80, 20);
  const auto far = colorConnectorPoints({100, 200}, control);
  ASSERT_EQ(far.size(), 3u);
  // From x 100 the bend sits 58 points to the right. From x 280 only 20 points remain, so it is
  // held at the control's left edge, 300.
  EXPECT_EQ(far[1], QPointF(158, 110));
  EXPECT_EQ(far[2], QPointF(300, 110));
  EXPECT_EQ(colorConnectorPoints({280, 200}, control)[1], QPointF(300, 110));
  EXPECT_EQ(colorLabelSize({60.2, 15.5}), QSizeF(69, 20));
  // Moved left to keep its 87 points inside the bounds: 400 - 87 = 313.
  EXPECT_EQ(colorControlRect({390, 95}, {69, 20}, {0, 0, 400, 300}), QRectF(313, 95, 87, 20));
}

TEST(AnnotationLayout, RulersMeasureInPixelsWithTicksAtTheirEnds) {
  EXPECT_EQ(rulerMeasurementText({0, 0}, {30, 40}, 2), "100px");
  // The distance is 50 points. A scale below 1 counts as 1, or this would read 25px.
  EXPECT_EQ(rulerMeasurementText({0, 0}, {30, 40}, 0.5), "50px");
  EXPECT_EQ(rulerMeasurementText({5, 5}, {5, 5}, 2), "0px");
  const auto ticks = rulerTickSegments({0, 0}, {100, 0});
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], std::pair(QPointF(0, -6), QPointF(0, 6)));
  EXPECT_EQ(ticks[1], std::pair(QPointF(100, -6), QPointF(100, 6)));
}

} // namespace
} // namespace olvu::test
