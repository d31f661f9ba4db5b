#include "screenshot/capture/selection_overlay_rules.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace SelectionOverlayRules;
using std::chrono::milliseconds;

TEST(SelectionOverlayColorCopyPolicy, ClampsAndFormatsUpperCaseHex) {
  struct Row {
    int r, g, b;
    const char* hex;
  };
  for (const Row& row : {Row{300, -5, 16, "#FF0010"}, Row{18, 52, 86, "#123456"},
                         Row{0, 0, 0, "#000000"}, Row{255, 171, 205, "#FFABCD"}})
    EXPECT_EQ(SelectionOverlayColorCopyPolicy::displayHex(row.r, row.g, row.b), row.hex);
  EXPECT_EQ(SelectionOverlayColorCopyPolicy::copiedText(" #ffabcd "), "#FFABCD");
}

TEST(ScreenshotSelectionSizeLabel, TruncatesPixelsAndUsesTheMultiplicationSign) {
  EXPECT_EQ(ScreenshotSelectionSizeLabel::text(QRectF(0, 0, 100.7, 50.2), 1), "100 × 50");
  EXPECT_EQ(ScreenshotSelectionSizeLabel::text(QRectF(0, 0, 720, 450), 2), "1440 × 900");
  EXPECT_EQ(dimensionsLabelText(QSizeF(200.9, 100)), "200 x 100");
}

TEST(SelectionOverlayRules, LoupePanelStaysEighteenPointsInside) {
  const QRectF screen(0, 0, 1440, 900);
  struct Row {
    QPointF pointer;
    QRectF panel;
  };
  const Row rows[] = {
      // Right of and below the pointer.
      {{100, 100}, QRectF(126, 120, 260, 176)},
      // Bottom-right corner: left of and above it, inside the edges.
      {{1440, 900}, QRectF(1440 - 26 - 260, 900 - 20 - 176, 260, 176)},
      // Top-left corner.
      {{0, 0}, QRectF(26, 20, 260, 176)},
      // Near the right edge: flipped left.
      {{1300, 400}, QRectF(1300 - 26 - 260, 420, 260, 176)},
      // Low on the screen: flipped above.
      {{100, 800}, QRectF(126, 800 - 20 - 176, 260, 176)},
  };
  for (const Row& row : rows) {
    const QRectF panel = loupePanelRect(row.pointer, screen);
    EXPECT_EQ(panel, row.panel) << row.pointer.x() << "," << row.pointer.y();
    EXPECT_TRUE(screen.adjusted(18, 18, -18, -18).contains(panel));
  }
  // A screen too small for the panel still keeps its top-left padding.
  EXPECT_EQ(loupePanelRect({10, 10}, QRectF(0, 0, 200, 150)).topLeft(), QPointF(18, 18));
}

TEST(SelectionOverlayRules, SizeLabelGoesAboveElseBelowAndStaysInside) {
  const QRectF bounds(0, 0, 1440, 900);
  const QSizeF label(80, 26);
  struct Row {
    QRectF rect;
    QPointF origin;
  };
  const Row rows[] = {
      {QRectF(100, 100, 200, 100), QPointF(300 - 80, 100 - 8 - 26)},
      // Touching the top: below the rectangle.
      {QRectF(100, 0, 200, 100), QPointF(220, 108)},
      // At the right edge: kept inside.
      {QRectF(1400, 300, 100, 50), QPointF(1440 - 80, 300 - 34)},
      // Narrower than the label at the left edge: starts at the rectangle.
      {QRectF(0, 300, 40, 50), QPointF(0, 266)},
  };
  for (const Row& row : rows)
    EXPECT_EQ(dimensionsLabelOrigin(row.rect, label, bounds), row.origin);
}

QImage gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x % 256, y % 256, 7));
  return image;
}

TEST(SelectionOverlayRules, LoupeSamplesDevicePixelsAtBothScales) {
  struct Row {
    QSize pixels;
    QSizeF bounds;
    QPointF point;
    int column, row;
    QRect square;
  };
  const Row rows[] = {
      // Scale 1, middle: the square is centred.
      {{400, 300}, {400, 300}, {200.5, 100.5}, 200, 100, QRect(180, 80, 41, 41)},
      // Scale 2: a point is two pixels.
      {{800, 600}, {400, 300}, {200.5, 100.5}, 401, 201, QRect(381, 181, 41, 41)},
      // First column: the square starts at 0, the marker is in its left part.
      {{400, 300}, {400, 300}, {0, 150}, 0, 150, QRect(0, 130, 41, 41)},
      // Narrower than 41 pixels: the whole width, origin 0.
      {{30, 300}, {30, 300}, {15, 150}, 15, 150, QRect(0, 130, 30, 41)},
      // Past the edge: clamped to the last pixel.
      {{400, 300}, {400, 300}, {400, 300}, 399, 299, QRect(359, 259, 41, 41)},
  };
  for (const Row& row : rows) {
    const QImage image = gradient(row.pixels.width(), row.pixels.height());
    const auto g = loupeGeometry(row.point, row.bounds, image);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->sample.column, row.column);
    EXPECT_EQ(g->sample.rowFromTop, row.row);
    EXPECT_EQ(g->sample.red, row.column % 256);
    EXPECT_EQ(g->sample.green, row.row % 256);
    EXPECT_EQ(g->pixelSquare, row.square);
  }
  const auto first = loupeGeometry({0, 150}, {400, 300}, gradient(400, 300));
  const QPointF marker = loupeMarker(*first, QRectF(0, 0, 260, 112));
  EXPECT_LT(marker.x(), 260 / 4.0);
  EXPECT_FALSE(loupeGeometry({1, 1}, {10, 10}, QImage()));
}

TEST(SelectionOverlayRules, HoverAndDragProgressThrottles) {
  EXPECT_TRUE(shouldRefreshHoveredWindow(std::nullopt, std::nullopt, {0, 0}, milliseconds(0)));
  struct Row {
    QPointF point;
    qint64 atMs;
    bool refresh;
  };
  for (const Row& row :
       {Row{{2, 0}, 80, true}, Row{{1.9, 0}, 500, false}, Row{{10, 10}, 79, false}})
    EXPECT_EQ(shouldRefreshHoveredWindow(QPointF(0, 0), milliseconds(0), row.point,
                                         milliseconds(row.atMs)),
              row.refresh);
  EXPECT_TRUE(shouldRecordDragProgress({0, 0}, milliseconds(0), {48, 0}, milliseconds(10)));
  EXPECT_TRUE(shouldRecordDragProgress({0, 0}, milliseconds(0), {1, 0}, milliseconds(500)));
  EXPECT_FALSE(shouldRecordDragProgress({0, 0}, milliseconds(0), {47, 0}, milliseconds(499)));
  EXPECT_FALSE(activatesDrag({0, 0}, {3.9, 0}));
  EXPECT_TRUE(activatesDrag({0, 0}, {4, 0}));
  EXPECT_FALSE(isCompleteSelection(QRectF(0, 0, 10, 9)));
  EXPECT_TRUE(isCompleteSelection(QRectF(0, 0, 10, 10)));
}

} // namespace
} // namespace olvu
