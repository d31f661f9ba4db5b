/*
 * Checks the rules that decide how a desktop pet looks, where it rests and where its eyes point,
 * using fixed numbers instead of a window, a clock or a real pointer. Screen frames, pointer
 * positions, elapsed seconds and the current time are passed in as arguments, so results do not
 * depend on the machine. The placement tests share one screen, one panel and its insets, and
 * changing those constants shifts expected values in several of them. Screen coordinates have y
 * pointing up, while a gaze has a negative height when the eyes look up. Many tests walk a table
 * of rows that sit on or just past a limit.
 */
#include "features/pet/desktop_pet_behavior.h"
#include "features/pet/desktop_pet_docking_policy.h"
#include "features/pet/desktop_pet_gaze.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_settings.h"

#include <QTimeZone>

#include <cmath>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace DesktopPetDockingPolicy;
using State = DesktopPetBehaviorState;
using Edge = DesktopPetDockEdge;

// One 1440 × 900 screen with a 70-point dock and a 25-point bar (y up).
const Screen kScreen{{0, 0, 1440, 900}, {0, 70, 1440, 805}};
// The panel size that scale 4 gives, which is why the insets below are taken at 4 too.
const QSizeF kPanel(120, 120);
// The insets are the gaps between the panel's edges and the visible body. Docking and snapping
// measure from the body, so a panel resting at an edge can have a negative origin.
const VisibleInsets kInsets = VisibleInsets::of(kPanel, 4);

TEST(DesktopPetBehaviorTest, TheFirstStateThatAppliesWins) {
  struct Row {
    DesktopPetBehaviorInputs in;
    State expected;
  };
  // Rows two to five set the expected winner together with a condition of lower rank, so a swapped
  // order fails here. Docked gives the peek only while the pet is not revealed; the last row falls
  // back to idle.
  const Row rows[] = {
      {{}, State::Idle},
      {{.isAttached = true, .isDragging = true, .pasteConfirmationActive = true}, State::Perched},
      {{.isDragging = true, .pasteConfirmationActive = true}, State::Dragging},
      {{.pasteConfirmationActive = true, .clipboardExcitedActive = true}, State::Pasting},
      {{.clipboardExcitedActive = true, .docked = true}, State::Excited},
      {{.docked = true}, State::HiddenPeek},
      {{.docked = true, .revealed = true}, State::Idle},
  };
  for (const Row& row : rows)
    EXPECT_EQ(resolveDesktopPetBehaviorState(row.in), row.expected);
}

TEST(DesktopPetGeometryTest, PanelsFollowTheScaleWithAFloorOfTwoAndForty) {
  // The default frame comes to 30 points per scale step. Scale 1 is raised to 2 and so gives 60,
  // not 30. The frame with no width or height shows the separate minimum of 40 points a side.
  const DesktopPetSpriteFrame frame;
  EXPECT_EQ(DesktopPetGeometry::panelSize(frame, 1), QSizeF(60, 60));
  EXPECT_EQ(DesktopPetGeometry::panelSize(frame, 4), QSizeF(120, 120));
  EXPECT_EQ(DesktopPetGeometry::panelSize(frame, 6), QSizeF(180, 180));
  DesktopPetSpriteFrame tiny;
  tiny.width = tiny.height = 0;
  EXPECT_EQ(DesktopPetGeometry::panelSize(tiny, 2), QSizeF(40, 40));
  // The perch overlay keeps 0.07 × width + 2 at every scale: 10.4 at 4, 14.6 at 6.
  EXPECT_EQ(DesktopPetGeometry::perchOverlaySize(120).width(), 144);
  // The argument is the panel's width, not the scale: 0.07 × 120 + 2 = 10.4, and 0.07 × 180 + 2 =
  // 14.6.
  EXPECT_NEAR(DesktopPetGeometry::perchOverlaySize(120).height(), 10.4, 1e-9);
  EXPECT_NEAR(DesktopPetGeometry::perchOverlaySize(180).height(), 14.6, 1e-9);
  // The hit rectangle: the body grown by max(2p, 6), inside the content.
  const QRectF at2 = DesktopPetGeometry::interactiveRect(frame, 2);
  // At scale 2 the margin is max(4, 6) = 6, so the left side is 16.32 − 6 = 10.32.
  EXPECT_NEAR(at2.left(), 2 * 8.16 - 6, 1e-9);
  const QRectF at4 = DesktopPetGeometry::interactiveRect(frame, 4);
  // At scale 4 the margin is max(8, 6) = 8, so the left side is 32.64 − 8 = 24.64. The width gains
  // the margin on both sides: 54.72 + 16 = 70.72.
  EXPECT_NEAR(at4.left(), 4 * 8.16 - 8, 1e-9);
  EXPECT_NEAR(at4.width(), 4 * 13.68 + 16, 1e-9);
}

TEST(DesktopPetDockingPolicyTest, TheDefaultSitsAtTheLowerRightCorner) {
  // The result leaves 16 points beside the panel, 1440 − 120 − 16 = 1304, and sits 54 points above
  // the dock's top edge at 70.
  const DesktopPetPlacement placement = defaultPlacement(kScreen, kPanel.width());
  EXPECT_EQ(placement, (DesktopPetPlacement{1304, 124, Edge::None}));
  // Normalising must leave the default untouched, or the pet would move as soon as its first
  // placement was checked. The comparison also fails if no placement comes back.
  EXPECT_EQ(normalizedPlacement(placement, kScreen, kPanel, kInsets, {kScreen.frame}), placement);
  // At scale 1 the insets are those of scale 2: a 12-point base.
  EXPECT_EQ(VisibleInsets::of(QSizeF(60, 60), 1).left, 12 + 0.12 * 36);
}

TEST(DesktopPetDockingPolicyTest, ADropDocksWithinTwoPointsOfAnEdge) {
  struct Row {
    double bodyLeftGap; // from the screen's left edge
    double bodyBottomGap;
    bool autoHide;
    Edge expected;
  };
  // The limit is inclusive: 2 docks and 2.01 does not. With both gaps at 1 the left edge wins over
  // the bottom. With auto-hide off even a gap within the limit leaves the pet floating.
  const Row rows[] = {
      {2, 400, true, Edge::Left},     {2.01, 400, true, Edge::None}, {1, 1, true, Edge::Left},
      {300, 0.5, true, Edge::Bottom}, {2, 400, false, Edge::None},
  };
  for (const Row& row : rows) {
    // The rows give gaps to the body, so subtracting the insets turns them into the panel origin
    // that the function takes.
    const QPointF origin(row.bodyLeftGap - kInsets.left, row.bodyBottomGap - kInsets.bottom);
    EXPECT_EQ(resolvedDockEdge(origin, kPanel, kScreen.frame, kInsets, row.autoHide), row.expected)
        << row.bodyLeftGap << " " << row.bodyBottomGap;
  }
  // Puts the body's right side at 1439, one point short of the screen's right edge.
  const QPointF nearRight(1440 - kPanel.width() + kInsets.right - 1, 400);
  EXPECT_EQ(resolvedDockEdge(nearRight, kPanel, kScreen.frame, kInsets, true), Edge::Right);
  // An empty screen frame has no edge to dock to, so the same origin stays undocked.
  EXPECT_EQ(resolvedDockEdge(nearRight, kPanel, QRectF(), kInsets, true), Edge::None);
}

TEST(DesktopPetDockingPolicyTest, DockedPlacementsSnapEightPointsInsideAndHideButASliver) {
  const QList<QRectF> frames{kScreen.frame};
  // An escaped left placement keeps its y clamped to the visible frame.
  const auto left = normalizedPlacement(DesktopPetPlacement{-500, 2000, Edge::Left}, kScreen,
                                        kPanel, kInsets, frames);
  ASSERT_TRUE(left);
  // The body's left side, not the panel's, ends up 8 points inside the screen, whatever x was
  // stored.
  EXPECT_DOUBLE_EQ(left->x, -kInsets.left + 8);
  // The limit is the top of the visible frame, 70 + 805 = 875, so the pet stays below the bar
  // rather than reaching the screen's top at 900.
  EXPECT_DOUBLE_EQ(left->y, 875 - (120 - kInsets.bottom));
  const auto bottom = normalizedPlacement(DesktopPetPlacement{600, 0, Edge::Bottom}, kScreen,
                                          kPanel, kInsets, frames);
  // Bottom docking measures from the full frame's edge at 0, not from the visible frame at 70, so
  // the body rests 8 points above the physical bottom of the screen.
  EXPECT_DOUBLE_EQ(bottom->y, -kInsets.bottom + 8);

  // The visible length is measured on the panel, not the body: 95 % of the body's width plus the
  // inset on the side facing the screen. At a side edge only a twentieth of the body's width goes
  // out of view.
  const double side = hiddenSideVisibleLength(Edge::Left, kPanel, kInsets);
  EXPECT_DOUBLE_EQ(side, 0.95 * (120 - 2 * kInsets.left) + kInsets.left);
  // The screen's left edge is at 0, so an origin of side − 120 leaves exactly the panel's
  // rightmost part, side points wide, on the screen.
  EXPECT_DOUBLE_EQ(hiddenOrigin(*left, kPanel, kScreen, kInsets, frames).x(), side - 120);
  // A bottom-docked pet shows only the top 3 points of its body, drawn lowered while it peeks.
  const QPointF hiddenBottom = hiddenOrigin(*bottom, kPanel, kScreen, kInsets, frames);
  // The drop is a share of the body's height. The sprite is drawn that much lower inside the
  // panel, so the panel has to sit higher by the same amount for 3 points of body to stay in view.
  const double drop = kBottomPeekDrop * (120 - kInsets.top - kInsets.bottom);
  EXPECT_NEAR(hiddenBottom.y() + 120 - kInsets.top - drop, 3, 1e-9);
  EXPECT_DOUBLE_EQ(hiddenSideVisibleLength(Edge::Bottom, kPanel, kInsets), 3 + kInsets.top + drop);
  // A tiny panel never shows more than itself.
  EXPECT_DOUBLE_EQ(hiddenSideVisibleLength(Edge::Right, QSizeF(10, 10), {30, 30, 0, 0}), 10);
}

// Two screens side by side (y up): a drop rests on the screen under the drop point, snaps and
// docks at that screen's outer edges, never at the edge the two share.
TEST(DesktopPetDockingPolicyTest, ADropRestsOnTheScreenUnderItAndDocksOnlyAtOuterEdges) {
  const QRectF left(0, 0, 1440, 900), right(1440, 0, 1920, 1080);
  const QList<QRectF> frames{left, right};
  // The left screen loses space to a dock and a bar; the right one is visible in full.
  const Screen screens[] = {{left, {0, 70, 1440, 805}}, {right, right}};
  struct Row {
    QPointF pointer; // where the button went up
    QPointF origin;  // the panel's origin then
    int screen;      // expected screen
    Edge edge;       // expected edge
    double restingX; // expected placement x (the revealed origin)
  };
  // The left inset stands in for the right one as well, so w − h is the distance from the panel's
  // origin to the body's right side. This holds only while both side insets are equal.
  const double h = kInsets.left, w = kPanel.width();
  // The origins put the body one point from an edge or one point past it. In the second row its
  // right side is at 3361 and comes to rest at 3352; in the third its left side is at 1441 and
  // snaps to the shared edge at 1440 without docking.
  const Row rows[] = {
      // The middle of the right screen: floating there.
      {{2400, 500}, {2340, 440}, 1, Edge::None, 2340},
      // The right screen's right edge (outer): docked, 8 points inside.
      {{3340, 500}, {3360 - (w - h) + 1, 440}, 1, Edge::Right, 3360 - (w - h) - 8},
      // Its left edge is shared with the left screen: snapped onto it, not docked.
      {{1450, 500}, {1440 - h + 1, 440}, 1, Edge::None, 1440 - h},
      // The left screen's right edge is shared too; its left edge is outer.
      {{1430, 500}, {1440 - (w - h) - 1, 440}, 0, Edge::None, 1440 - (w - h)},
      {{20, 500}, {-h + 1, 440}, 0, Edge::Left, -h + 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pointer.x());
    const std::optional<int> index = screenIndexUnder(row.pointer, frames);
    // Must stop the test on a mismatch, because the index is dereferenced next to pick the screen.
    ASSERT_EQ(index, row.screen);
    const DesktopPetPlacement placement =
        droppedPlacement(row.origin, kPanel, screens[*index], kInsets, frames, true);
    EXPECT_EQ(placement.dockEdge, row.edge);
    EXPECT_DOUBLE_EQ(placement.x, row.restingX);
  }
  // Between or beyond the screens: the nearest one.
  EXPECT_EQ(screenIndexUnder({5000, 500}, frames), 1);
  // This point is 30 points left of the left screen and 50 above it. It lies on neither screen,
  // yet the nearest one is still chosen; only an empty list gives no index.
  EXPECT_EQ(screenIndexUnder({-30, 950}, frames), 0);
  EXPECT_EQ(screenIndexUnder({0, 0}, {}), std::nullopt);
}

// A drop that docks counts the pointer as over the pet with its reveal held, so the first
// check finding the pointer elsewhere lets the next entry bring it out.
TEST(DesktopPetHoverTest, ADropLeavesTheHoverToThePointersNextCheck) {
  EXPECT_EQ(desktopPetHoverAfterDrop(true),
            (DesktopPetHover{.hovering = true, .suppressRevealUntilExit = true}));
  // A drop that leaves the pet floating has nothing to reveal, so the hover starts from its
  // default state.
  EXPECT_EQ(desktopPetHoverAfterDrop(false), DesktopPetHover{});
}

TEST(DesktopPetDockingPolicyTest, TheBodyStaysOffEdgesSharedWithAnotherScreen) {
  const QRectF main(0, 0, 1440, 900), right(1440, 0, 1920, 1080);
  // Pushed across the shared right edge: pulled back; the outer left edge stays free.
  const QPointF pushed = clampedFloatingPanelOriginAwayFromOtherScreens(
      {1400, 300}, kPanel, kInsets, main, {main, right});
  // At x 1400 the body would reach past 1440 into the right screen, so its right side is brought
  // back to exactly 1440.
  EXPECT_DOUBLE_EQ(pushed.x(), 1440 - (120 - kInsets.right));
  const QPointF free = clampedFloatingPanelOriginAwayFromOtherScreens({-50, 300}, kPanel, kInsets,
                                                                      main, {main, right});
  // No screen lies to the left, so the origin is kept even though the panel starts 50 points off
  // the screen.
  EXPECT_DOUBLE_EQ(free.x(), -50);
  // With an empty current screen there is nothing to clamp against, and the origin comes back
  // unchanged.
  EXPECT_EQ(clampedFloatingPanelOriginAwayFromOtherScreens({1400, 300}, kPanel, kInsets, QRectF(),
                                                           {main, right}),
            QPointF(1400, 300));
  // The panel spans 1400 to 1520: 40 points lie on the first screen and 80 on the second, so the
  // second wins.
  EXPECT_EQ(screenIndexContainingLargestAreaOf(QRectF(1400, 0, 120, 120), {main, right}), 1);
  // Unlike screenIndexUnder, this lookup has no nearest-screen fallback: a rectangle that touches
  // no screen gives no index.
  EXPECT_EQ(screenIndexContainingLargestAreaOf(QRectF(5000, 0, 10, 10), {main, right}),
            std::nullopt);
}

TEST(DesktopPetFrameTest, TheFrameFollowsStateBlinkPeekAndExpression) {
  // One set of inputs is changed step by step, so each check also depends on the values left by
  // those before it. Moving a step can change what the later ones see.
  DesktopPetFrameInputs in;
  EXPECT_EQ(currentDesktopPetFrame(in).eyeStyle, DesktopPetEyeStyle::Open);
  in.ambientFrameIndex = 9; // beyond the list: its last frame
  EXPECT_EQ(currentDesktopPetFrame(in).eyeStyle, DesktopPetEyeStyle::Open);
  in.ambientFrameIndex = 1;
  EXPECT_EQ(currentDesktopPetFrame(in).eyeStyle, DesktopPetEyeStyle::Closed);
  in.ambientFrameIndex = 0;
  in.state = State::Sleeping;
  in.animationStep = 3;
  EXPECT_DOUBLE_EQ(currentDesktopPetFrame(in).accessoryOffsetX, 0.65);
  in.state = State::Dragging;
  in.mode = DesktopPetInteractionMode::AttachedDecorative; // perched whatever the state says
  EXPECT_EQ(currentDesktopPetFrame(in).eyeStyle, DesktopPetEyeStyle::Open);
  in.mode = DesktopPetInteractionMode::DesktopInteractive;
  EXPECT_EQ(currentDesktopPetFrame(in).eyeStyle, DesktopPetEyeStyle::Lopsided);

  // The cool look shifts the body only at larger scales: nothing at 3, −0.5 at 4.5 and −1.5 at 5.
  // The regular look stays at 0 even at 6, so the shift belongs to the expression and not to the
  // scale alone.
  struct Row {
    double scale;
    DesktopPetEyeExpression eyes;
    double bodyOffset;
  };
  for (const Row& row :
       {Row{3, DesktopPetEyeExpression::Cool, 0}, Row{4.5, DesktopPetEyeExpression::Cool, -0.5},
        Row{5, DesktopPetEyeExpression::Cool, -1.5}, Row{6, DesktopPetEyeExpression::Regular, 0}}) {
    DesktopPetFrameInputs cool;
    cool.desktopScale = row.scale;
    cool.eyeExpression = row.eyes;
    EXPECT_DOUBLE_EQ(currentDesktopPetFrame(cool).bodyOffsetY, row.bodyOffset) << row.scale;
  }
  DesktopPetFrameInputs cool;
  cool.eyeExpression = DesktopPetEyeExpression::Cool;
  EXPECT_EQ(currentDesktopPetFrame(cool).eyeStyle, DesktopPetEyeStyle::AngryFlare);
  // A blink still closes the eyes under the cool look, so the flare replaces open eyes only.
  cool.ambientFrameIndex = 1;
  EXPECT_EQ(currentDesktopPetFrame(cool).eyeStyle, DesktopPetEyeStyle::Closed);
  cool.state = State::Excited; // the cool look leaves the faceless frames alone
  EXPECT_EQ(currentDesktopPetFrame(cool).eyeStyle, DesktopPetEyeStyle::None);
}

TEST(DesktopPetFrameTest, TheLockReactionOpensTheEyesAndWinksAfterOneSecond) {
  using P = DesktopPetLockFeedbackPhase;
  // The arguments are the seconds elapsed and the seconds remaining, which add up to 3.16 in the
  // in-range rows. The wink starts at 1.0 inclusive and is over by 1.16.
  EXPECT_EQ(DesktopPetLockFeedback::phase(0.5, 2.66), P::EyesOpen);
  EXPECT_EQ(DesktopPetLockFeedback::phase(1.0, 2.16), P::Wink);
  EXPECT_EQ(DesktopPetLockFeedback::phase(1.16, 2.0), P::EyesOpen);
  // A negative elapsed time counts as the opening part as long as time remains.
  EXPECT_EQ(DesktopPetLockFeedback::phase(-3, 1), P::EyesOpen);
  // Once no time remains there is no phase, and applying no phase returns the frame as it was.
  EXPECT_EQ(DesktopPetLockFeedback::phase(3.16, 0), std::nullopt);
  DesktopPetSpriteFrame winkLeft;
  winkLeft.eyeStyle = DesktopPetEyeStyle::WinkLeft;
  winkLeft.mouthStyle = DesktopPetMouthStyle::Smile;
  // Opening the eyes must replace the frame's own wink and also clear its smile. The wink phase
  // works through the right-eye override instead.
  const DesktopPetSpriteFrame open = DesktopPetLockFeedback::apply(winkLeft, P::EyesOpen);
  EXPECT_EQ(open.eyeStyle, DesktopPetEyeStyle::Open);
  EXPECT_EQ(open.mouthStyle, DesktopPetMouthStyle::None);
  EXPECT_FALSE(open.rightEyeOverride);
  EXPECT_EQ(DesktopPetLockFeedback::apply(winkLeft, P::Wink).rightEyeOverride,
            DesktopPetSingleEyeOverride::LockWink);
  EXPECT_EQ(DesktopPetLockFeedback::apply(winkLeft, std::nullopt), winkLeft);
}

TEST(DesktopPetReactionCurvesTest, MarksRiseHoldAndFade) {
  struct Row {
    double elapsed;
    DesktopPetRewardVisual expected;
  };
  // Each expected value is opacity, scale and vertical offset. At 0.132 s the rise is halfway:
  // 0.84 lies midway between 0.68 and 1, and 5 midway between 10 and 0. Times before the start or
  // after 1.2 s hold the end values.
  const Row rows[] = {{-1, {0, 0.68, 10}}, {0, {0, 0.68, 10}},    {0.132, {0.5, 0.84, 5}},
                      {0.6, {1, 1, 0}},    {1.2, {0, 0.92, -12}}, {5, {0, 0.92, -12}}};
  for (const Row& row : rows) {
    const DesktopPetRewardVisual v = DesktopPetReactionCurves::reward(row.elapsed);
    EXPECT_NEAR(v.opacity, row.expected.opacity, 1e-9) << row.elapsed;
    EXPECT_NEAR(v.scale, row.expected.scale, 1e-9) << row.elapsed;
    EXPECT_NEAR(v.offsetY, row.expected.offsetY, 1e-9) << row.elapsed;
  }
  // Still between the fades: until the fade out.
  using DesktopPetReactionCurves::pasteConfirmationHeldUntil;
  using DesktopPetReactionCurves::rewardHeldUntil;
  // No time is returned while the mark is still rising at 0.2 or already fading at 0.95. In
  // between, the result is the moment the fade starts, 0.76 × 1.2 = 0.912.
  EXPECT_EQ(rewardHeldUntil(0.2), std::nullopt);
  EXPECT_NEAR(rewardHeldUntil(0.6).value_or(0), 0.912, 1e-9);
  EXPECT_EQ(rewardHeldUntil(0.95), std::nullopt);
  // The paste mark begins to fade at 0.66 of its duration: 0.66 × 1.2 = 0.792, so 0.8 is already
  // past the hold.
  EXPECT_NEAR(pasteConfirmationHeldUntil(0.5, 1.2).value_or(0), 0.792, 1e-9);
  EXPECT_EQ(pasteConfirmationHeldUntil(0.8, 1.2), std::nullopt);
  const auto early = DesktopPetReactionCurves::pasteConfirmation(0.11, 1.2);
  // The values fit a rise over the first 18 % of the duration: 0.11 / 0.216 ≈ 0.509, and the scale
  // is 0.72 + 0.28 × 0.509 ≈ 0.8626.
  EXPECT_NEAR(early.opacity, 0.509, 0.001);
  EXPECT_NEAR(early.scale, 0.8626, 0.001);
  EXPECT_NEAR(DesktopPetReactionCurves::pasteConfirmation(1.2, 1.2).opacity, 0, 1e-9);
  // A duration of zero counts as already finished and gives the final values rather than a
  // division by zero.
  const auto zero = DesktopPetReactionCurves::pasteConfirmation(0.5, 0);
  EXPECT_NEAR(zero.opacity, 0, 1e-9);
  EXPECT_NEAR(zero.scale, 0.9, 1e-9);
  EXPECT_EQ(zero.symbol, QStringLiteral("✓"));
}

TEST(DesktopPetSettingValuesTest, SettersNormaliseWhatTheyAreGiven) {
  // Scales round to whole steps with halves going up, then stay within 2 to 6. Only the first pair
  // names its type; the list takes its element type from it and the braced ones convert.
  for (auto [in, out] : {std::pair{4.4, 4.0}, {4.5, 5.0}, {1.0, 2.0}, {9.0, 6.0}})
    EXPECT_EQ(DesktopPetSettingValues::scale(in), out) << in;
  // Surrounding space and the leading # are dropped and the letters become capitals. What remains
  // must be six hex digits, otherwise there is no value.
  EXPECT_EQ(DesktopPetSettingValues::tint(QStringLiteral("  #ff0000\n")), QStringLiteral("FF0000"));
  EXPECT_EQ(DesktopPetSettingValues::tint(QStringLiteral("FF000")), std::nullopt);
  EXPECT_EQ(DesktopPetSettingValues::tint(QStringLiteral("GG0000")), std::nullopt);
  EXPECT_EQ(DesktopPetSettingValues::opacity(-5), 0);
  EXPECT_EQ(DesktopPetSettingValues::opacity(150), 100);
  // The match is case-sensitive, so an unknown spelling falls back to the regular look instead of
  // being corrected.
  EXPECT_EQ(DesktopPetSettingValues::eyeExpression(QStringLiteral("COOL")), "regular");
  EXPECT_EQ(DesktopPetSettingValues::eyeExpression(QStringLiteral("cool")), "cool");
  EXPECT_EQ(DesktopPetEyeExpressions::resolved(std::nullopt), DesktopPetEyeExpression::Regular);
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

TEST(DesktopPetGazeTest, TheEyesFollowAPointerNearThePetAndLookDownWhileTyping) {
  const QRectF pet(1000, 100, 120, 120); // y up
  // Far away: back to the middle.
  EXPECT_EQ(DesktopPetGaze::step({0.5, 0.5}, pet, {100, 800}, 1.0 / 60), std::nullopt);
  // Above and to the right, one frame: 32 % of the way to (1, -2.45).
  const auto once = DesktopPetGaze::step(QSizeF(0, 0), pet, {1250, 350}, 1.0 / 60);
  ASSERT_TRUE(once);
  // The pointer is 190 points right of the pet's centre and 190 above it, far enough for the full
  // shift on both axes. One frame covers 32 % of it: 0.32 across and −0.784 up.
  EXPECT_NEAR(once->width(), 0.32, 1e-9);
  EXPECT_NEAR(once->height(), -0.32 * 2.45, 1e-9);
  // A long gap goes all the way; a gap over 0.1 s counts as 0.1 s.
  const auto jump = DesktopPetGaze::step(QSizeF(0, 0), pet, {1060, 160 - 48}, 0.5);
  EXPECT_NEAR(jump->width(), 0, 1e-9);
  // The pointer is 48 points straight below the centre at (1060, 160), which asks for half of the
  // largest downward shift: 1.225.
  EXPECT_NEAR(jump->height(), 2.45 * 0.5, 1e-9);
  // A change of 0.01 is too small to store, while 0.016 on one axis is enough.
  EXPECT_FALSE(DesktopPetGaze::worthWriting({0.5, 0.5}, {0.51, 0.49}));
  EXPECT_TRUE(DesktopPetGaze::worthWriting({0.5, 0.5}, {0.516, 0.5}));
  // Typing keeps 18 % of the sideways shift and looks down by 1.82. A downward gaze adds 18 % of
  // itself, 1.82 + 0.18 × 2.45 = 2.261, an upward one adds nothing, and the sum stops at 2.45.
  EXPECT_EQ(DesktopPetGaze::whileTyping({1, -1}), QSizeF(0.18, 1.82));
  EXPECT_NEAR(DesktopPetGaze::whileTyping({0, 2.45}).height(), 2.2610, 1e-9);
  EXPECT_EQ(DesktopPetGaze::whileTyping({0, 10}).height(), 2.45);
}

TEST(DesktopPetGazeTest, InAShowerTheEyesLookUpAndSwayWithinTheEffectsTime) {
  using Kind = DesktopPetFloatingEmojiEffectKind;
  const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, QTimeZone::utc());
  struct Row {
    Kind kind;
    double seconds; // from the start; outside 0…10 it counts as the nearest end
    QSizeF expected;
  };
  // The sway is sin(2.6 t) sideways and 0.14 × cos(1.8 t) vertically around a raised gaze. The
  // sparkle kind uses a smaller sway and looks less far up. The row at 25 s expects the values of
  // 10 s: sin(26) and cos(18).
  const Row rows[] = {
      {Kind::Snow, 0, {0, -1.764 + 0.14}},
      {Kind::Snow, -3, {0, -1.764 + 0.14}}, // a clock behind the start
      {Kind::PinkSnow, 1, {0.92 * std::sin(2.6), -1.764 + 0.14 * std::cos(1.8)}},
      {Kind::Sparkle, 0, {0, -1.029 + 0.14}},
      {Kind::Sparkle, 5, {0.72 * std::sin(13.0), -1.029 + 0.14 * std::cos(9.0)}},
      {Kind::Snow, 10, {0.92 * std::sin(26.0), -1.764 + 0.14 * std::cos(18.0)}},
      {Kind::Snow, 25, {0.92 * std::sin(26.0), -1.764 + 0.14 * std::cos(18.0)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.kind) << " at " << row.seconds << " s");
    const DesktopPetFloatingEmojiEffect effect{row.kind, start, 10, {}};
    const QSizeF gaze =
        DesktopPetGaze::whileFloatingEmoji(effect, start.addMSecs(qint64(row.seconds * 1000)));
    EXPECT_NEAR(gaze.width(), row.expected.width(), 1e-9);
    EXPECT_NEAR(gaze.height(), row.expected.height(), 1e-9);
  }
  // Over the whole effect the eyes look up and stay inside the largest shift.
  for (const Kind kind : kDesktopPetFloatingEmojiEffectKinds)
    for (int ms = 0; ms <= 10'000; ms += 50) {
      const QSizeF gaze =
          DesktopPetGaze::whileFloatingEmoji({kind, start, 10, {}}, start.addMSecs(ms));
      ASSERT_LE(std::abs(gaze.width()), DesktopPetGaze::kMaxShiftX);
      // The sparkle rows come closest to this bound: −1.029 + 0.14 = −0.889 at the highest point
      // of the cosine.
      ASSERT_LT(gaze.height(), -0.8);
      ASSERT_GE(gaze.height(), -DesktopPetGaze::kMaxShiftY);
    }
}

TEST(DesktopPetGazeTest, PerchingThenTypingThenAShowerLeadTheEyesBeforeThePointer) {
  const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, QTimeZone::utc());
  const DesktopPetFloatingEmojiEffect snow{DesktopPetFloatingEmojiEffectKind::Snow, start, 10, {}};
  const QDateTime now = start.addMSecs(1000);
  // Chosen so that the sources give different answers: typing turns it into (0.09, 2.18), which
  // cannot be mistaken for the tracked gaze itself.
  const QSizeF tracked(0.5, 2);
  struct Row {
    bool perched, typing, shower;
    QSizeF expected;
  };
  // Each row drops the leader of the one before, so the next source in rank has to take over. A
  // perched pet looks straight ahead, and a null shower pointer means that none is running.
  const Row rows[] = {
      {true, true, true, {0, 0}},
      {false, true, true, DesktopPetGaze::whileTyping(tracked)},
      {false, false, true, DesktopPetGaze::whileFloatingEmoji(snow, now)},
      {false, false, false, tracked},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.perched << row.typing << row.shower);
    EXPECT_EQ(DesktopPetGaze::drawn({.tracked = tracked,
                                     .perched = row.perched,
                                     .typing = row.typing,
                                     .shower = row.shower ? &snow : nullptr,
                                     .now = now}),
              row.expected);
  }
}

} // namespace
} // namespace olvu

#include "features/pet/desktop_pet_screen_recovery_policy.h"

namespace olvu {
namespace {

TEST(DesktopPetScreenRecoveryPolicyTest, FramesAreComparedWithinTwoPoints) {
  using namespace DesktopPetScreenRecoveryPolicy;
  const QRectF a(0, 0, 1440, 900), b(1440, 0, 1920, 1080);
  // The frames are matched whatever their order in the list, and a shift of exactly 2 points still
  // counts as the same screen.
  EXPECT_TRUE(areScreenFramesEquivalent({a, b}, {b.adjusted(2, 0, 2, 0), a}));
  EXPECT_FALSE(areScreenFramesEquivalent({a, b}, {a, b.adjusted(2.5, 0, 2.5, 0)}));
  EXPECT_FALSE(areScreenFramesEquivalent({a}, {a, b}));
  EXPECT_TRUE(areScreenFramesEquivalent({}, {}));
  // Recovery is meant for a pet that touches no screen. At x 1400 the panel still overlaps the
  // screen by 40 points and is left alone, and with no screens there is nowhere to bring it.
  EXPECT_TRUE(shouldRecoverDesktopPet(QRectF(5000, 0, 120, 120), {a, b}));
  EXPECT_FALSE(shouldRecoverDesktopPet(QRectF(1400, 0, 120, 120), {a}));
  EXPECT_FALSE(shouldRecoverDesktopPet(QRectF(5000, 0, 120, 120), {}));
  // A shift of 2 points on both axes is tolerated, while 2.1 on one axis alone calls for
  // realigning. An empty first rectangle never does.
  EXPECT_FALSE(shouldRealignDesktopPet(QRectF(2, 2, 120, 120), QRectF(0, 0, 120, 120)));
  EXPECT_TRUE(shouldRealignDesktopPet(QRectF(2.1, 0, 120, 120), QRectF(0, 0, 120, 120)));
  EXPECT_FALSE(shouldRealignDesktopPet(QRectF(), QRectF(0, 0, 120, 120)));
  EXPECT_EQ(schedule().size(), 5);
  EXPECT_EQ(schedule().last(), std::chrono::milliseconds(2500));
}

} // namespace
} // namespace olvu
