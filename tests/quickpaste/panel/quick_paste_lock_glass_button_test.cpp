/*
 * Checks the lock card's button on three levels: the style's look as a pure function of how far
 * the button is pressed, the movement of that amount over time, and the button's state inside the
 * lock card. The amount runs from 0 for released to 1 for pressed, and currentLook() follows it.
 * Time comes from a ManualClock, so the animation moves only when a test advances it.
 */
#include "quickpaste/panel/quick_paste_lock_glass_button.h"

#include "foundation/manual_clock.h"
#include "quickpaste/panel/quick_paste_lock_card.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

const QColor kBlue(63, 112, 249);

TEST(QuickPasteLockGlassButtonStyle, LooksReleasedAndPressed) {
  struct Case {
    const char* name;
    QuickPasteLockGlassButtonStyle style;
    QColor foreground, fill, shadow;
    double strokeAlpha;
  };
  // The style's values are the tint, whether it is prominent, and whether the panel is dark. Only
  // the prominent style uses the tint, for its fill and shadow; on a dark panel the neutral one
  // changes just its foreground, from black to white.
  const QList<Case> cases = {
      {"prominent",
       {kBlue, true, false},
       QColor::fromRgbF(1, 1, 1, 0.96f),
       QColor::fromRgbF(kBlue.redF(), kBlue.greenF(), kBlue.blueF(), 0.92f),
       kBlue,
       0.34},
      {"neutral on a dark panel",
       {kBlue, false, true},
       QColor::fromRgbF(1, 1, 1, 0.78f),
       QColor::fromRgbF(1, 1, 1, 0.22f),
       Qt::black,
       0.26},
      {"neutral",
       {kBlue, false, false},
       QColor::fromRgbF(0, 0, 0, 0.68f),
       QColor::fromRgbF(1, 1, 1, 0.22f),
       Qt::black,
       0.26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto released = c.style.look(0);
    const auto pressed = c.style.look(1);
    for (const auto& look : {released, pressed}) {
      EXPECT_EQ(look.foreground, c.foreground);
      EXPECT_EQ(look.fill, c.fill);
      // The tolerance covers rounding to an 8-bit channel, at most 0.5 / 255, or about 0.00196:
      // 0.34 becomes 87 / 255, or 0.3412.
      EXPECT_NEAR(look.stroke.alphaF(), c.strokeAlpha, 0.002);
      // rgb() leaves out the alpha, which differs between the two states and is checked separately
      // below.
      EXPECT_EQ(look.shadow.rgb(), c.shadow.rgb());
    }
    EXPECT_NEAR(released.shadow.alphaF(), 0.16, 0.002);
    EXPECT_NEAR(pressed.shadow.alphaF(), 0.10, 0.002);
    EXPECT_EQ(released.shadowRadius, 8);
    EXPECT_EQ(pressed.shadowRadius, 4);
    EXPECT_EQ(released.shadowOffset, QPointF(0, 4));
    EXPECT_EQ(pressed.shadowOffset, QPointF(0, 1));
    EXPECT_EQ(released.scale, 1);
    EXPECT_DOUBLE_EQ(pressed.scale, 0.985);
  }
}

// Pressing sinks the button over 0.12 s of ease-out, releasing lifts it the same way.
TEST(QuickPasteLockGlassButton, PressAndReleaseMoveAlongTheEaseOut) {
  // Declared before the button that uses it, so it is destroyed after it.
  ManualClock clock;
  QuickPasteLockGlassButton button({kBlue, true, false}, clock);
  button.setText(QStringLiteral("开始解锁"));
  // QTest presses at the widget's centre by default, so the button needs a real size for the press
  // to land on it.
  button.resize(button.sizeHint());
  EXPECT_EQ(button.pressedAmount(), 0);
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_EQ(button.pressedAmount(), 0) << "it starts where it was";
  clock.advance(60ms);
  const double half = button.pressedAmount();
  // A linear movement would give exactly 0.5 after 60 of the 120 ms and fail here.
  EXPECT_GT(half, 0.5) << "ease-out: more than half the way at half the time";
  EXPECT_LT(half, 1);
  EXPECT_GT(button.currentLook().scale, 0.985);
  EXPECT_LT(button.currentLook().scale, 1);
  clock.advance(60ms);
  EXPECT_EQ(button.pressedAmount(), 1);
  EXPECT_DOUBLE_EQ(button.currentLook().scale, 0.985);
  QTest::mouseRelease(&button, Qt::LeftButton);
  clock.advance(120ms);
  // The full 120 ms must bring it back to exactly 0, not just close to it, and the shadow radius
  // returns to 8 with it.
  EXPECT_EQ(button.pressedAmount(), 0);
  EXPECT_EQ(button.currentLook().shadowRadius, 8);
}

// While the unlock runs the button shows a spinner and takes no clicks; the symbol follows
// the presentation.
TEST(QuickPasteLockGlassButton, TheLockCardsButtonIsBusyWhileTheUnlockRuns) {
  ManualClock clock;
  QuickPasteLockCard card(nullptr, clock);
  QuickPasteLockGlassButton* button = card.unlockButton();
  EXPECT_EQ(button->symbolName(), QStringLiteral("lock.open"));
  EXPECT_GE(button->height(), 32);
  // Busy and disabled go together: the spinner alone would not keep a second click from getting
  // through. Ending the unlock must enable the button again, or the user could not retry.
  card.setUnlockInProgress(true);
  EXPECT_TRUE(button->isBusy());
  EXPECT_FALSE(button->isEnabled());
  card.setUnlockInProgress(false);
  EXPECT_TRUE(button->isEnabled());
}

} // namespace
} // namespace olvu
