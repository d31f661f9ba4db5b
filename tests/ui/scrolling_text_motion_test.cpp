/*
 * Checks the timing functions for back-and-forth and marquee scrolling at chosen instants, with no
 * clock involved, then a real view that must drop its offset when motion is reduced.
 */
#include "ui/scrolling_text_motion.h"
#include "ui/scrolling_text_view.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace ScrollingTextMotion;

TEST(ScrollingTextMotion, MovesOnlyPastOnePointOfOverflow) {
  EXPECT_FALSE(shouldScroll(101, 100, true, false));
  EXPECT_TRUE(shouldScroll(101.5, 100, true, false));
  EXPECT_FALSE(shouldScroll(300, 100, false, false));
  EXPECT_FALSE(shouldScroll(300, 100, true, true));
  EXPECT_TRUE(shouldScroll(2, -5, true, false)); // a negative slot is no slot
}

TEST(ScrollingTextMotion, BackAndForthLegsAndPauses) {
  EXPECT_DOUBLE_EQ(legDuration(5), 0.9);
  // Speed is 28 points a second (56 / 28 = 2 s); an overflow of 5 would take 0.18 s, so the 0.9 s
  // floor applies.
  EXPECT_DOUBLE_EQ(legDuration(56), 2.0);
  // Overflow 56: pause 0.65, glide 2 s, pause 0.65, glide back 2 s (5.3 s a cycle).
  const struct {
    // 0.65 + 2.3 lies 0.3 s into the far pause; 5.5 wraps to 0.2, back in the first pause.
    double at, offset;
  } cases[] = {
      {0.3, 0}, {0.65 + 1.0, -28}, {0.65 + 2.3, -56}, {0.65 + 2 + 0.65 + 1, -28}, {5.3 + 0.2, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(offsetAt(c.at, 156, 100), c.offset, 1e-9) << c.at;
}

TEST(ScrollingTextMotion, MarqueePasses) {
  EXPECT_NEAR(passDuration(60, 28, 18), 88.0 / 18, 1e-9);
  EXPECT_DOUBLE_EQ(passDuration(1, 1, 18), 1.2);
  EXPECT_DOUBLE_EQ(marqueeOffsetAt(0.4, 60, 28, 18, 0.45), 0);
  // Half of the 88-point pass (60 + 28) after the 0.45 s pause gives -44.
  EXPECT_NEAR(marqueeOffsetAt(0.45 + 88.0 / 36, 60, 28, 18, 0.45), -44, 1e-9);
  // Here 50 fits in 71, but the count of 7 reaches the limit in the last argument; 6 falls short,
  // and -1 turns that limit off.
  EXPECT_TRUE(marqueeShouldScroll(50, 71, 7, true, false, 7));
  EXPECT_FALSE(marqueeShouldScroll(50, 71, 6, true, false, 7));
  EXPECT_FALSE(marqueeShouldScroll(50, 71, 9, true, false, -1));
  EXPECT_FALSE(marqueeShouldScroll(500, 71, 9, true, true, 7));
}

TEST(ScrollingTextView, ReduceMotionStopsAndResets) {
  ScrollingTextView view;
  view.resize(40, 20);
  view.setText(QStringLiteral("a text much wider than forty points"));
  view.setActive(true);
  view.show();
  ASSERT_TRUE(view.isScrolling());
  // Sets the time directly, so the offset does not depend on real frames.
  view.showAt(2.0);
  EXPECT_LT(view.offset(), 0);
  view.setReduceMotion(true);
  EXPECT_FALSE(view.isScrolling());
  EXPECT_EQ(view.offset(), 0);
}

} // namespace
} // namespace olvu
