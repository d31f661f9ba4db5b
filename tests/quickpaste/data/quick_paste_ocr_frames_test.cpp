/*
 * Checks the pure geometry and naming functions behind the OCR text panel, each as a table of
 * inputs and exact results. In these coordinates y grows upwards, so "above" means a larger y. Two
 * distances recur in the numbers: 12 to the edges of a display or panel, and 7 between a panel and
 * the text over it.
 */
#include "quickpaste/data/quick_paste_ocr_frames.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace QuickPasteOCRFrames;

// With no display the 1440 x 900 fallback gives x = (1440 - 600) / 2 = 420. A 300 x 200 display is
// smaller than the 320 x 240 minimum, so the frame sticks out evenly by 10 and 20. In the third
// row 2000 - 24 leaves a width of 1976.
TEST(QuickPasteOCRFrames, CentredFramesFallBackToA1440By900Rectangle) {
  struct Case {
    std::optional<QRectF> visible;
    QSizeF preferred;
    QRectF frame;
  } cases[] = {
      {std::nullopt, {600, 400}, {420, 250, 600, 400}},
      {QRectF(0, 0, 300, 200), {600, 400}, {-10, -20, 320, 240}},
      {QRectF(100, 40, 2000, 1000), {2000, 400}, {112, 340, 1976, 400}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(centeredOCRResultFrame(c.preferred, c.visible), c.frame);
}

TEST(QuickPasteOCRFrames, ScreenshotTextOpensAboveThePanelInsideTheDisplay) {
  const QRectF v(0, 0, 2560, 1415);
  // First row: x = 80 + 2400 / 2 - 300 = 980 and y = 10 + 211 + 7 = 228. In the last row y would
  // be 1118, and 1415 - 12 - 400 = 1003 caps it.
  struct Case {
    QRectF anchor;
    QSizeF size;
    QRectF frame;
  } cases[] = {
      {{80, 10, 2400, 211}, {600, 400}, {980, 228, 600, 400}},
      {{0, 10, 100, 211}, {600, 400}, {12, 228, 600, 400}},      // kept 12 inside on the left
      {{80, 900, 2400, 211}, {600, 400}, {980, 1003, 600, 400}}, // pushed down below the top
  };
  for (const Case& c : cases)
    EXPECT_EQ(anchoredScreenshotFrame(c.size, c.anchor, v), c.frame);
}

TEST(QuickPasteOCRFrames, ItemTextFollowsItsCardWithinTheQuickPastePanel) {
  const QRectF v(0, 0, 2560, 1415);
  const QRectF panel(80, 10, 1320, 211);
  struct Case {
    QRectF anchor;
    QRectF bounds;
    double x;
  } cases[] = {
      {{600, 20, 200, 190}, panel, 500},            // centred on the card
      {{90, 20, 200, 190}, panel, 92},              // kept 12 inside the panel
      {{90, 20, 200, 190}, {80, 10, 400, 211}, 80}, // narrower than the text plus 24: centred on it
  };
  for (const Case& c : cases)
    EXPECT_EQ(anchoredItemFrame({400, 300}, c.anchor, c.bounds, v).x(), c.x);
}

TEST(QuickPasteOCRFrames, SizesGrowWithTheTextWithinTheirLimits) {
  EXPECT_EQ(preferredOCRResultPanelSize("   ", 1320, std::nullopt), QSizeF(460, 300));
  EXPECT_EQ(preferredOCRResultPanelSize("one line", 1320, std::nullopt), QSizeF(637.6, 420));
  const QString longText = QString(44 * 30, QLatin1Char('x'));
  EXPECT_EQ(preferredOCRResultPanelSize(longText, 1320, std::nullopt).height(), 554);
  // The width is 500 - 24 = 476. With no display given the height is what the fallback's 900
  // leaves above the panel: 900 - 700 - 7 - 12 = 181.
  EXPECT_EQ(constrainedSize({700, 600}, QRectF(0, 0, 500, 700), std::nullopt), QSizeF(476, 181));
  EXPECT_EQ(constrainedSize({700, 600}, std::nullopt, std::nullopt), QSizeF(700, 600));
}

TEST(QuickPasteOCRFrames, ScreenshotNamesAndDescriptions) {
  struct Case {
    QString sourceName;
    std::optional<QString> appName;
    std::optional<QString> resolved;
  } cases[] = {{"  Safari_Screenshot ", std::nullopt, "Safari"},
               {"_Screenshot", std::nullopt, std::nullopt},
               {"Safari_Screenshot", " Firefox ", "Firefox"},
               {"", std::nullopt, std::nullopt}};
  // An app name that is given wins over the source name; both are trimmed, and a bare suffix
  // leaves no name.
  for (const Case& c : cases)
    EXPECT_EQ(screenshotOCRSourceAppName(c.sourceName, c.appName), c.resolved)
        << c.sourceName.toStdString();
  // The description keeps the suffix that the app name drops.
  EXPECT_EQ(screenshotOCRDescription(10, "  Safari_Screenshot "), "Safari_Screenshot");
  EXPECT_TRUE(screenshotOCRDescription(2048, " ").startsWith("Image · "));
}

} // namespace
} // namespace olvu
