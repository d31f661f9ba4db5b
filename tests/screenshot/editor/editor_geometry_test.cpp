/*
 * Feeds fixed points, rectangles and sizes to the geometry functions and compares the results with
 * numbers worked out by hand. No window, image or shared state is involved, so the tests do not
 * depend on each other or on an order. Coordinates are points counted down from the image's top
 * left corner, apart from the frames of pinned images, which count up. Results of trigonometry are
 * compared with a tolerance, while clamped and rounded rectangles must match exactly.
 */
#include "screenshot/editor/editor_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace olvu::test {
namespace {

using namespace EditorGeometry;

// The default tolerance suits expected values written with two decimals.
void expectNear(const QPointF& actual, const QPointF& expected, double tolerance = 0.01) {
  EXPECT_NEAR(actual.x(), expected.x(), tolerance);
  EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(EditorGeometry, ArrowHeadsHaveTheirBarbsThirtyDegreesBack) {
  const auto head = arrowHeadPoints({0, 0}, {100, 0}, 3);
  ASSERT_TRUE(head);
  // A width of 3 gives barbs 14 long: 100 - 14 * cos 30° = 87.88 and 14 * sin 30° = 7. A width of
  // 5 gives 20.
  expectNear(head->first, {87.88, 7});
  expectNear(head->second, {87.88, -7});
  const auto wide = arrowHeadPoints({0, 0}, {100, 0}, 5);
  ASSERT_TRUE(wide);
  EXPECT_NEAR(std::hypot(100 - wide->first.x(), wide->first.y()), 20, 1e-9);
  EXPECT_FALSE(arrowHeadPoints({0, 0}, {0.4, 0}, 3));
  // An arrow too short for a head is still drawn as its shaft; a longer one adds two barbs.
  EXPECT_EQ(arrowStrokeSegments({0, 0}, {0.4, 0}, 3).size(), 1u);
  EXPECT_EQ(arrowStrokeSegments({0, 0}, {100, 0}, 3).size(), 3u);
}

TEST(EditorGeometry, CurvesAreFilteredSmoothedAndSimplified) {
  EXPECT_EQ(filteredCurvePoints({{0, 0}, {1, 0}, {1.5, 0}}),
            (std::vector<QPointF>{{0, 0}, {1.5, 0}}));
  // Repeated points collapse into one, so later steps can meet a curve of a single point.
  EXPECT_EQ(filteredCurvePoints({{0, 0}, {0, 0}}), (std::vector<QPointF>{{0, 0}}));
  EXPECT_TRUE(filteredCurvePoints({}).empty());
  // The two legs are 5 and 4 long.
  EXPECT_DOUBLE_EQ(pathDistance({{0, 0}, {3, 4}, {3, 0}}), 9);

  EXPECT_EQ(simplifyCurvePoints({{0, 0}, {5, 0}, {10, 0}}, 10),
            (std::vector<QPointF>{{0, 0}, {10, 0}}));
  // The middle point is 11 off the straight line, more than the tolerance of 10, so it stays; at 9
  // it is dropped.
  EXPECT_EQ(simplifyCurvePoints({{0, 0}, {20, 11}, {40, 0}}, 10).size(), 3u);
  EXPECT_EQ(simplifyCurvePoints({{0, 0}, {20, 9}, {40, 0}}, 10).size(), 2u);

  // Two points: one piece whose controls lie a third and two thirds along the segment.
  const auto pieces = smoothCurveSegments({{0, 0}, {30, 0}});
  ASSERT_EQ(pieces.size(), 1u);
  expectNear(pieces[0].control1, {10, 0}, 1e-6);
  expectNear(pieces[0].control2, {20, 0}, 1e-6);
  EXPECT_EQ(sampledSmoothCurvePoints({{0, 0}, {30, 0}}, 1).size(), 3u);
  EXPECT_EQ(sampledSmoothCurvePoints({{0, 0}, {80, 0}}, 8).size(), 9u);

  // The head follows the last stretch of at least the minimum distance.
  EXPECT_EQ(terminalDirectionStartPoint({{0, 0}, {10, 0}, {17, 0}, {20, 0}}, {20, 0}, 6),
            QPointF(10, 0));
  // In the case above, (17, 0) is only 3 from the tip, under the minimum of 6, so (10, 0) is
  // taken. A lone point has nothing before it and comes back itself.
  EXPECT_EQ(terminalDirectionStartPoint({{20, 0}}, {20, 0}, 6), QPointF(20, 0));
}

TEST(EditorGeometry, CropHandlesMoveOnlyTheirEdgesInsideTheImage) {
  const QSizeF image(1440, 900);
  const QRectF crop(100, 100, 300, 200);
  // A side stops at 80 points: the left edge dragged by 500 ends at 400 - 80 = 320. An edge handle
  // ignores the other axis, so the 30 across does nothing at the top. Results are whole numbers:
  // the corner at (99.5, 110.5) becomes (99, 110) while the right and bottom edges stay at 400 and
  // 300.
  struct Row {
    ResizeHandle handle;
    QPointF drag;
    QRectF expected;
  } rows[] = {
      {ResizeHandle::right, {-1000, 0}, {100, 100, 80, 200}},
      {ResizeHandle::left, {-500, 0}, {0, 100, 400, 200}}, // stops at 0, right edge stays
      {ResizeHandle::left, {500, 0}, {320, 100, 80, 200}},
      {ResizeHandle::top, {30, -40}, {100, 60, 300, 240}},
      {ResizeHandle::bottomRight, {5000, 5000}, {100, 100, 1340, 800}},
      {ResizeHandle::topLeft, {-0.5, 10.5}, {99, 110, 301, 190}},
      {ResizeHandle::bottom, {0, -500}, {100, 100, 300, 80}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(resizeCrop(crop, row.handle, row.drag, image), row.expected) << int(row.handle);
  // Moving keeps the size, so y stops at 900 - 200 = 700.
  EXPECT_EQ(movedCrop(crop, crop.topLeft(), {-500, 2000}, image), QRectF(0, 700, 300, 200));
  // The point is 19 from the corner on both axes, so a handle can be taken well outside the crop.
  EXPECT_EQ(handleAt({119, 81}, crop), ResizeHandle::topLeft);
  EXPECT_EQ(handleAt({250, 300}, crop), ResizeHandle::bottom);
  EXPECT_FALSE(handleAt({250, 250}, crop));
}

TEST(EditorGeometry, ToolbarHangsUnderTheCropOrAboveIt) {
  EXPECT_EQ(toolbarWidth(10), 889);
  EXPECT_EQ(toolbarWidth(9), 853);
  EXPECT_EQ(toolbarWidth(8), 817);
  const QSizeF image(1440, 900);
  // The bar's right edge follows the crop's, with 20 points kept free at the image's sides. 600 -
  // 889 is negative, so x is 20; 1200 - 817 gives 383; and a crop ending at 1440 gives 1440 - 20 -
  // 817 = 603. The top lies 18 below the crop.
  EXPECT_EQ(toolbarOrigin(image, {100, 100, 500, 300}, 57, 889), QPointF(20, 418));
  EXPECT_EQ(toolbarOrigin(image, {700, 100, 500, 300}, 57, 817), QPointF(383, 418));
  EXPECT_EQ(toolbarOrigin(image, {1000, 100, 440, 300}, 57, 817), QPointF(603, 418));
  // Near the bottom: above the crop, over the size bar; the emoji panel lifts it further.
  EXPECT_EQ(toolbarOrigin(image, {100, 500, 500, 350}, 57, 817), QPointF(20, 381));
  // The bottom edge stays at 381 + 57 = 163 + 275 = 438, so a taller bar grows upwards, away from
  // the crop.
  EXPECT_EQ(toolbarOrigin(image, {100, 500, 500, 350}, 275, 817), QPointF(20, 163));
  EXPECT_EQ(toolbarOrigin(image, {0, 0, 1440, 900}, 57, 817), QPointF(603, 20));
}

TEST(EditorGeometry, TypedSizesAreWholeCLocaleNumbersAboveZero) {
  // Spaces and tabs around a number are accepted but a line break is not, and neither are units,
  // group separators, zero or nan.
  struct Row {
    QString text;
    std::optional<double> value;
  } rows[] = {{"640 ", 640}, {"\t640", 640}, {"12.5", 12.5}, {"640px", {}},
              {"6,40", {}},  {"", {}},       {"  ", {}},     {"0", {}},
              {"-5", {}},    {"nan", {}},    {"1 000", {}},  {"640\n", {}}};
  for (const Row& row : rows)
    EXPECT_EQ(parseSelectionSize(row.text), row.value) << row.text.toStdString();

  const QSizeF image(1440, 900);
  const QRectF crop(10, 20, 400, 300);
  // Typed sizes are pixels: 1000 at scale 2 is 500 points. 100 would be 50 and is raised to 80. A
  // size that does not fit moves the crop first: 400 wide from x = 1300 starts at 1440 - 400 =
  // 1040.
  EXPECT_EQ(manualSelectionCrop(crop, 1000, 600, 2, image), QRectF(10, 20, 500, 300));
  EXPECT_EQ(manualSelectionCrop(crop, 100, 600, 2, image), QRectF(10, 20, 80, 300));
  EXPECT_EQ(manualSelectionCrop(crop, 99999, 600, 1, image), QRectF(0, 20, 1440, 600));
  EXPECT_EQ(manualSelectionCrop({1300, 20, 100, 100}, 400, 100, 1, image),
            QRectF(1040, 20, 400, 100));
}

TEST(EditorGeometry, CropStartsIntegralInsideTheImageAndPinsInGlobalSpace) {
  const QSizeF image(1440, 900);
  // Edges round outwards: 110.6 becomes 111 and 70.6 becomes 71, which gives 101 x 51. A selection
  // partly outside is cut to the image, and one wholly outside gives the full image.
  EXPECT_EQ(initialCrop({10.4, 20.6, 100.2, 50}, image), QRectF(10, 20, 101, 51));
  EXPECT_EQ(initialCrop({-50, -50, 100, 100}, image), QRectF(0, 0, 50, 50));
  EXPECT_EQ(initialCrop({2000, 0, 100, 100}, image), QRectF(0, 0, 1440, 900));
  // The crop counts down from the display's top; the pin's frame is in the y-up screen
  // space: a crop at the top of the display is at the top of the screen.
  EXPECT_EQ(pinnedImageFrame({10, 20, 100, 40}, {1920, 0, 1440, 900}), QRectF(1930, 840, 100, 40));
  EXPECT_EQ(pinnedImageFrame({10, 820, 100, 60}, {1920, 0, 1440, 900}), QRectF(1930, 20, 100, 60));
  EXPECT_EQ(pinnedImageFrame({10, 20, 100, 40}, {0, 900, 1440, 900}), QRectF(10, 1740, 100, 40));
  // An empty crop is raised to 1 x 1 before the flip, hence 900 - 20 - 1 = 879.
  EXPECT_EQ(pinnedImageFrame({10, 20, 0, 0}, {0, 0, 1440, 900}), QRectF(10, 879, 1, 1));
  EXPECT_EQ(pinnedImagePixelSize({0, 0, 100.5, 40}, 2), QSize(201, 80));
  EXPECT_EQ(pinnedImagePixelSize({0, 0, 0, 0}, 2), QSize(1, 1));
  EXPECT_EQ(highlightedFrame({5, 5, 0, 0}), QRectF(5, 5, 1, 1));
}

TEST(EditorGeometry, ShiftSnapsLinesAndSquaresBoxes) {
  const QSizeF image(1440, 900);
  // Lines turn to the nearest multiple of 45° and keep their length: (100, 10) is 100.499 long and
  // becomes horizontal, and (60, 50) is 78.1 long, which gives 78.1 * cos 45° = 55.23 on both
  // axes.
  expectNear(constrainedEndpoint({0, 0}, {100, 10}, EditorTool::arrow, true, image), {100.499, 0});
  expectNear(constrainedEndpoint({0, 0}, {60, 50}, EditorTool::arrow, true, image), {55.23, 55.23});
  EXPECT_EQ(constrainedEndpoint({50, 50}, {80, 40}, EditorTool::rectangle, true, image),
            QPointF(80, 20));
  // The square would reach y = -10. The end is held at the image's edge instead, so the box is no
  // longer square there.
  EXPECT_EQ(constrainedEndpoint({10, 10}, {30, -5}, EditorTool::rectangle, true, image),
            QPointF(30, 0));
  EXPECT_EQ(constrainedEndpoint({0, 0}, {100, 10}, EditorTool::arrow, false, image),
            QPointF(100, 10));
  EXPECT_EQ(constrainedEndpoint({0, 0}, {0.3, 0.2}, EditorTool::pencil, true, image),
            QPointF(0.3, 0.2));
}

TEST(EditorGeometry, MarkersMosaicsTextAndMagnifiers) {
  const QSizeF image(1440, 900);
  EXPECT_EQ(markerCalloutOrigin({100, 100}, image), QPointF(134, 88));
  // The callout is kept inside the image: x would be 1424 but stops at 1440 - 160, and below, y
  // would be 883 but stops at 900 - 42.
  EXPECT_EQ(markerCalloutOrigin({1390, 100}, image), QPointF(1280, 88));
  EXPECT_EQ(markerCalloutOrigin({100, 895}, image), QPointF(134, 858));
  EXPECT_DOUBLE_EQ(mosaicOutputBlock({0, 0, 40, 200}), 10);
  EXPECT_DOUBLE_EQ(mosaicOutputBlock({0, 0, 200, 300}), 25);
  EXPECT_NEAR(defaultTextSize(3), 27.43, 0.01);
  EXPECT_DOUBLE_EQ(defaultTextSize(20), 56);
  // The source's centre (50, 50) lies at (100, 100) in the doubled image and must fall on the
  // frame's own centre (10, 10), hence the offset of -90.
  EXPECT_EQ(magnifierImageFrame({40, 40, 20, 20}, 2, {100, 100}), QRectF(-90, -90, 200, 200));
  EXPECT_TRUE(ellipseContains({50, 50}, {0, 0, 100, 100}, 0));
  // Inside the box but 63.6 from the centre of a circle with radius 50.
  EXPECT_FALSE(ellipseContains({5, 5}, {0, 0, 100, 100}, 0));
  // An ellipse without width contains nothing, even with a tolerance of 50.
  EXPECT_FALSE(ellipseContains({0, 0}, {0, 0, 0, 100}, 50));
  EXPECT_DOUBLE_EQ(distanceToSegment({5, 5}, {0, 0}, {10, 0}), 5);
  // The point lies before the segment's start, so the distance runs to that end, 5 by the 3-4-5
  // triangle, and not to the extended line, which would be 4.
  EXPECT_DOUBLE_EQ(distanceToSegment({-3, 4}, {0, 0}, {10, 0}), 5);
}

} // namespace
} // namespace olvu::test
