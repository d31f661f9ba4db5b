/*
 * Covers the small dot that appears beside selected text and grows into a copy button when the
 * pointer comes near. The policy functions work out sizes and places from plain numbers; the
 * controller tests use them through fake screens, a fake window system and a manual clock; the
 * view tests look at painted pixels and the spring. A controller test shows a candidate, moves the
 * fake pointer and then either asks for an update or lets the timer tick. Presses count only once
 * the button has expanded.
 */
#include "features/selectedtext/selected_text_copy_button_view.h"
#include "features/selectedtext/selected_text_copy_controller.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using Placement = SelectedTextCopyPlacement;
namespace Policy = SelectedTextCopyPolicy;

// A frame needs a finite position and size, a height above 0 and a width of at least 0. Zero width
// is allowed because a caret has none, and a single space counts as text.
TEST(SelectedTextCopyPolicyTest, PresentableFramesAndIntegralFrames) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    QString text;
    QRectF frame;
    bool presented;
  };
  for (const Case& c : {Case{"a", {10, 10, 0, 1}, true}, Case{" ", {10, 10, 30, 12}, true},
                        Case{"", {10, 10, 30, 12}, false}, Case{"a", {10, 10, 30, 0}, false},
                        Case{"a", {10, 10, -1, 5}, false}, Case{"a", {inf, 10, 3, 5}, false},
                        Case{"a", {10, 10, std::nan(""), 5}, false}})
    EXPECT_EQ(Policy::shouldPresent(c.text, c.frame), c.presented) << c.frame.width();
  // The frame grows outwards to whole units: the edges 1.2 and 4.3 become 1 and 5, hence a width
  // of 4.
  EXPECT_EQ(Policy::integralFrame({1.2, 2.7, 3.1, 0.2}), QRectF(1, 2, 4, 1));
  // Rounding goes down, not towards zero: -0.5 becomes -1, and the empty width becomes 1.
  EXPECT_EQ(Policy::integralFrame({-0.5, 3, 0, 1}), QRectF(-1, 3, 1, 1));
}

TEST(SelectedTextCopyPolicyTest, ButtonSizeAndPanelPlacement) {
  const QFont font = Policy::copyButtonFont();
  // A title 36 pt wide or less gets the smallest width.
  EXPECT_EQ(Policy::copyButtonSize("ab").width(), 78);
  const QString wide = "Copy the selected text";
  // The title's width is rounded up before the fixed 42 is added. With 36 or less the sum cannot
  // exceed 78, which is the smallest width.
  EXPECT_EQ(Policy::copyButtonSize(wide).width(),
            std::ceil(QFontMetricsF(font).horizontalAdvance(wide)) + 42);
  EXPECT_EQ(Policy::copyButtonSize(wide).height(), 36);

  // This area starts at y = 40, so a panel pushed back at the bottom must stop there and not at 0.
  const QRectF visible(0, 40, 1440, 860);
  const QSizeF size(78, 36);
  struct Case {
    QPointF anchor;
    Placement placement;
    QRectF visible;
    QPointF origin;
  };
  // The dot's centre lies 42 from the anchor and 5 inside the panel's near edge, so on the right x
  // = 500 + 42 - 5 = 537. The panel is centred vertically on the anchor: 400 - 18 = 382.
  for (const Case& c :
       {Case{{500, 400}, Placement::rightOfPointer, visible, {537, 382}},
        Case{{500, 400}, Placement::leftOfPointer, visible, {500 - 42 - 78 + 5, 382}},
        // pushed back inside at the right and bottom edges
        Case{{1420, 45}, Placement::rightOfPointer, visible, {1440 - 78, 40}},
        // an area narrower than the panel: its left edge
        Case{{50, 50}, Placement::rightOfPointer, {10, 10, 40, 20}, {10, 10}}})
    EXPECT_EQ(Policy::panelFrame(c.anchor, c.placement, size, c.visible), QRectF(c.origin, size));
  EXPECT_EQ(Policy::dotCentre({537, 382, 78, 36}, Placement::rightOfPointer), QPointF(542, 400));
  // On the left of the pointer the near edge is the panel's right one: 537 + 78 - 5 = 610.
  EXPECT_EQ(Policy::dotCentre({537, 382, 78, 36}, Placement::leftOfPointer), QPointF(610, 400));
}

// The controller over one 1000 x 800 display, Olvu's y = 800 - Qt's y.
class SelectedTextCopyControllerTest : public ::testing::Test {
public:
  // The anchor used below is at half the display's height, so the panel's top is 382 in both
  // coordinate systems.
  void SetUp() override {
    screens.setDisplays({DisplayInfo{1, "A", {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1, true}});
  }
  // The frame has no width and a height of 1, the smallest shape the policy still presents.
  SelectedTextCopyCandidate candidate(QPointF anchor,
                                      Placement placement = Placement::rightOfPointer) {
    return {"word", QRectF(anchor, QSizeF(0, 1)), anchor, placement, 10};
  }
  // The pointer `dx` right of the dot of a panel anchored at (500, 400).
  void pointerBesideDot(double dx) {
    // 542 is the dot's centre for that anchor. The update is asked for directly, so the distance
    // is tested without waiting for a tick.
    windows.pointer = QPointF(542 + dx, 400);
    controller.updateCopyButtonVisibility();
  }

  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  // Takes the screens, windows and clock by name from the members above, which must therefore be
  // declared before it.
  SelectedTextCopyController controller{screens, windows, clock};
  QList<QString> copies;
  SelectedTextCopyController::CopyAction copy = [this](const SelectedTextCopyCandidate& c) {
    copies.append(c.text);
  };
};

TEST_F(SelectedTextCopyControllerTest, DotBesideTheAnchorExpandsNearTheDotAndCollapsesBeyond) {
  controller.show(candidate({500, 400}), copy);
  ASSERT_TRUE(controller.panel());
  EXPECT_EQ(controller.panel()->geometry().topLeft(), QPoint(537, 382));
  EXPECT_EQ(controller.panel()->height(), 36);
  EXPECT_TRUE(controller.panel()->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  // The button opens within 38 of the dot and closes beyond 52. Between the two it keeps its
  // state, so it does not flicker at one border. The order of the rows matters: 52.0 is expanded
  // only because 38.0 opened it just before.
  for (const auto& [dx, expanded] : {std::pair{38.01, false}, std::pair{38.0, true},
                                     std::pair{52.0, true}, std::pair{52.01, false}}) {
    pointerBesideDot(dx);
    EXPECT_EQ(controller.isCopyButtonVisible(), expanded) << dx;
  }
  // The 30 Hz timer does the same.
  windows.pointer = QPointF(545, 405);
  // One period at 30 Hz is about 33.3 ms, so 34 ms contains a tick. The pointer is then about 5.8
  // from the dot.
  clock.advance(milliseconds(34));
  EXPECT_TRUE(controller.isCopyButtonVisible());
  // The window accepts input only while expanded; as a mere dot it must not swallow clicks meant
  // for the application below.
  EXPECT_FALSE(controller.panel()->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  // The same candidate again keeps the panel and its state.
  SelectedTextCopyButtonView* view = controller.view();
  controller.show(candidate({500, 400}), copy);
  // The same view object is kept, so repeated reports of one selection do not restart the button
  // under the pointer.
  EXPECT_EQ(controller.view(), view);
  EXPECT_TRUE(controller.isCopyButtonVisible());
  // Another one gets a fresh, collapsed button on the left that lets clicks through.
  controller.show(candidate({500, 400}, Placement::leftOfPointer), copy);
  EXPECT_FALSE(controller.isCopyButtonVisible());
  EXPECT_FALSE(controller.view()->isExpanded());
  EXPECT_EQ(controller.view()->placement(), Placement::leftOfPointer);
  EXPECT_DOUBLE_EQ(controller.view()->expansion(), 0);
  EXPECT_TRUE(controller.panel()->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  // The panel's right edge is 42 - 5 = 37 left of the anchor, the mirror image of the placement on
  // the right.
  EXPECT_EQ(controller.panel()->geometry().right() + 1, 500 - 37);
}

// The 30 Hz timer takes the newest pointer position known and never waits for the window
// system.
TEST_F(SelectedTextCopyControllerTest, TheProximityTicksNeverWaitForTheWindowSystem) {
  controller.show(candidate({500, 400}), copy);
  // Reset after the panel is shown, so that only reads made by the ticks are counted.
  windows.pointerReads = windows.waitingPointerReads = 0;
  windows.pointer = QPointF(545, 405);
  clock.advance(milliseconds(34 * 10));
  EXPECT_TRUE(controller.isCopyButtonVisible());
  // 340 ms holds ten periods of 33.3 ms, so at least ten reads are due. Counting them shows that
  // the ticks really ran and that the zero below means something.
  EXPECT_GE(windows.pointerReads, 10);
  EXPECT_EQ(windows.waitingPointerReads, 0);
}

TEST_F(SelectedTextCopyControllerTest, FirstPressOnTheExpandedButtonCopiesOnce) {
  controller.show(candidate({500, 400}), copy);
  SelectedTextCopyButtonView* view = controller.view();
  // The event is sent straight to the view and so bypasses the window's input flag: the view
  // itself must ignore a press while collapsed. The lambda holds the pointer by reference and
  // follows it when it is set to the next view.
  const auto press = [&] {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, 18), QPointF(20, 18), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
  };
  press(); // collapsed: nothing
  EXPECT_TRUE(copies.isEmpty());
  pointerBesideDot(10);
  press();
  // Goes to the same view after the first press has already copied and ended the presentation, so
  // the view has to survive that press and ignore this one.
  press();
  EXPECT_EQ(copies, QList<QString>{"word"});
  EXPECT_FALSE(controller.isShown());
  EXPECT_FALSE(controller.candidate());
  // The next selection's button copies on its own first press.
  SelectedTextCopyCandidate next = candidate({500, 400});
  next.text = "next";
  controller.show(next, copy);
  view = controller.view();
  // The new button starts collapsed, even though the pointer has not moved since the last one was
  // expanded.
  press();
  EXPECT_EQ(copies.size(), 1);
  pointerBesideDot(10);
  press();
  press();
  EXPECT_EQ(copies, (QList<QString>{"word", "next"}));
}

QColor pixel(QWidget& view, QPoint at) {
  return view.grab().toImage().pixelColor(at);
}

TEST(SelectedTextCopyButtonViewTest, DotAtTheNearEdgeGrowsIntoTheOrangeButton) {
  for (const Placement placement : {Placement::rightOfPointer, Placement::leftOfPointer}) {
    SelectedTextCopyButtonView view(placement, "复制", "复制所选文字", {78, 36});
    const bool right = placement == Placement::rightOfPointer;
    // Five inside the near edge, as in the policy: 5 on the right of the pointer, 78 - 5 = 73 on
    // the left. The far point lies 8 inside the opposite edge, which stays clear until the button
    // grows.
    const QPoint dot(right ? 5 : 73, 18);
    const QPoint far(right ? 70 : 8, 18);
    const QColor d = pixel(view, dot);
    EXPECT_EQ(d.alpha(), 255);
    EXPECT_NEAR(d.red(), 255, 3);
    EXPECT_NEAR(d.green(), 148, 6);
    EXPECT_EQ(pixel(view, far).alpha(), 0);
    // The second argument turns the animation off, so the very next grab shows the finished
    // button.
    view.setExpanded(true, false);
    const QColor f = pixel(view, far);
    EXPECT_EQ(f.alpha(), 255);
    EXPECT_GT(f.red(), 200);
    EXPECT_LT(f.blue(), 80);
    // Some white of the icon or the title.
    const QImage image = view.grab().toImage();
    // Counts near-white pixels along the middle row only, where the icon and title are drawn. The
    // exact shapes depend on the font, so just a few are required.
    int white = 0;
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, 18).lightness() > 240) ++white;
    EXPECT_GT(white, 2);
  }
}

TEST(SelectedTextCopyButtonViewTest, SpringMovesFromDotToButton) {
  milliseconds now(0);
  // The view reads its time from this function, so the spring's position follows from the variable
  // alone and no event loop is needed.
  SelectedTextCopyButtonView view(Placement::rightOfPointer, "复制", "复制所选文字", {78, 36},
                                  [&now] { return now; });
  view.setExpanded(true);
  EXPECT_EQ(view.expansion(), 0);
  now = milliseconds(100);
  EXPECT_GT(view.expansion(), 0.3);
  now = milliseconds(2000);
  // Exactly 1, not merely close: the spring must come to rest at its end value.
  EXPECT_EQ(view.expansion(), 1);
}

} // namespace
} // namespace olvu
