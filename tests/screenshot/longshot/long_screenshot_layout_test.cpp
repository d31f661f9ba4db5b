#include "screenshot/longshot/long_screenshot_layout.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace Layout = LongScreenshotLayout;

TEST(LongScreenshotLayoutTest, ResultWindowSizes) {
  const QRectF screen(0, 0, 1440, 900);
  struct Case {
    QSizeF image;
    std::optional<QRectF> visible;
    QSizeF expected;
  };
  for (const Case& c :
       {Case{{200, 2000}, screen, {380, 765}}, Case{{2000, 100}, screen, {720, 360}},
        Case{{500, 500}, screen, {500, 545}}, Case{{500, 0}, screen, {500, 545}},
        Case{{100, 100}, std::nullopt, {380, 425}}}) {
    SCOPED_TRACE(::testing::PrintToString(c.image));
    EXPECT_EQ(Layout::resultWindowSize(c.image, c.visible), c.expected);
  }
}

TEST(LongScreenshotLayoutTest, TheCardNeverCoversTheRegion) {
  const QRectF main(0, 0, 1920, 1080);
  const QRectF second(1920, 0, 1440, 900);
  // A small region high up: the card's own place (centred, bottom a fifth above the bottom).
  auto placement = Layout::progressCardPlacement({100, 50, 300, 200}, {main});
  EXPECT_EQ(placement, (Layout::CardPlacement{{648, 96, 624, 768}, false}));
  // A region in the middle: beside it where most room is (here on the left).
  placement = Layout::progressCardPlacement({1000, 200, 400, 600}, {main});
  EXPECT_FALSE(placement.compact);
  EXPECT_EQ(placement.frame.right(), 1000 - Layout::regionFrameMargin);
  // A wide region: the other display.
  placement = Layout::progressCardPlacement({200, 100, 1500, 800}, {main, second});
  EXPECT_EQ(placement.frame.left(), 1920 + (1440 - 624) / 2.0);
  // No other display: shrunk to its header and buttons, still clear.
  placement = Layout::progressCardPlacement({200, 100, 1500, 700}, {main});
  EXPECT_TRUE(placement.compact);
  EXPECT_FALSE(placement.frame.intersects(QRectF(192, 92, 1516, 716)));
  EXPECT_TRUE(main.contains(placement.frame));
  EXPECT_EQ(Layout::regionRect({10, 20, 0, 0}, {1920, 0, 100, 100}), QRectF(1930, 20, 1, 1));
}

} // namespace
} // namespace olvu
