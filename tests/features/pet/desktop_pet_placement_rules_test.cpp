#include "features/pet/desktop_pet_offset_animation.h"
#include "features/pet/desktop_pet_perch.h"
#include "features/pet/desktop_pet_screen_containment_policy.h"
#include "features/pet/desktop_pet_temporary_hide.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Edge = DesktopPetDockEdge;
using Duck = DesktopPetDuckMachine;

TEST(DesktopPetPerchGeometryTest, ThePetSitsOnTheAnchorLineNearTheRightEnd) {
  // A panel 800 wide, its bottom 100 points up; one row of cards; a 100-point pet window.
  const QRectF panel(300, 100, 800, 635.0 / 3);
  const QPointF attached =
      DesktopPetPerch::attachedOrigin(panel, {100, 100}, DesktopPetPerch::kSingleRowAnchorHeight);
  EXPECT_DOUBLE_EQ(attached.x(), 1100 - 100 - 7);
  EXPECT_NEAR(attached.y() - panel.top(), 171.67, 0.01);
  EXPECT_NEAR(attached.y() + 100 - panel.top(), 271.67, 0.01);
  const QPointF overlay =
      DesktopPetPerch::overlayOrigin(panel, {100, 100}, DesktopPetPerch::kSingleRowAnchorHeight);
  EXPECT_DOUBLE_EQ(overlay.x(), attached.x() - 12);
  EXPECT_NEAR(overlay.y() - panel.top(), 211.67, 0.01);

  // The visible part: above the panel's top edge only; none once the pet is all below it.
  const QRectF pet(attached, QSizeF(100, 100));
  const auto visible = DesktopPetPerch::visibleHoverRect(pet, panel);
  ASSERT_TRUE(visible);
  EXPECT_NEAR(visible->top(), panel.bottom(), 1e-9);
  EXPECT_NEAR(visible->height(), 60, 0.01);
  EXPECT_FALSE(DesktopPetPerch::visibleHoverRect(pet.translated(0, -60), panel));

  // Going back to a pre-perch origin needs max(inset) + 3 points of overlap both ways.
  const QRectF screen(0, 0, 1440, 900);
  EXPECT_TRUE(DesktopPetPerch::originStillOnScreen({1400, 400, 120, 120}, screen, 36.96, 36.96));
  EXPECT_FALSE(DesktopPetPerch::originStillOnScreen({1402, 400, 120, 120}, screen, 36.96, 36.96));
  EXPECT_FALSE(DesktopPetPerch::originStillOnScreen({}, screen, 36.96, 36.96));
}

// The duck cycle as event sequences: each step an event and the offset it moves to.
TEST(DesktopPetDuckMachineTest, DucksPeeksAndComesBack) {
  enum class E { Over, Away, Peek, Recover, Suppress };
  struct Step {
    E event;
    std::optional<double> moveTo; // none: no animation asked
    Duck::State state;
  };
  struct Row {
    const char* name;
    double height;
    std::vector<Step> steps;
  };
  const Row rows[] = {
      {"height 60",
       60,
       {{E::Over, 43.2, Duck::State::Ducked},
        {E::Over, std::nullopt, Duck::State::Ducked}, // resting on it: no new animation
        {E::Away, std::nullopt, Duck::State::WaitingToPeek},
        {E::Peek, 9.6, Duck::State::Cautious},
        {E::Recover, 0, Duck::State::Exposed}}},
      {"height 8: the minimums",
       8,
       {{E::Over, 10, Duck::State::Ducked},
        {E::Away, std::nullopt, Duck::State::WaitingToPeek},
        {E::Peek, 2, Duck::State::Cautious}}},
      {"back over it before the peek",
       60,
       {{E::Over, 43.2, Duck::State::Ducked},
        {E::Away, std::nullopt, Duck::State::WaitingToPeek},
        {E::Over, 43.2, Duck::State::Ducked},
        {E::Peek, std::nullopt, Duck::State::Ducked}}}, // a stale peek does nothing
      {"suppressed until the pointer leaves",
       60,
       {{E::Suppress, std::nullopt, Duck::State::Exposed},
        {E::Over, std::nullopt, Duck::State::Exposed},
        {E::Away, std::nullopt, Duck::State::Exposed},
        {E::Over, 43.2, Duck::State::Ducked}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Duck duck;
    double offset = 0;
    for (const Step& step : row.steps) {
      Duck::Effect effect;
      switch (step.event) {
      case E::Over:
      case E::Away:
        effect = duck.pointer(step.event == E::Over, row.height, offset);
        break;
      case E::Peek:
        effect = duck.peekDue();
        break;
      case E::Recover:
        effect = duck.recoverDue();
        break;
      case E::Suppress:
        effect = duck.suppressUntilExit();
        break;
      }
      ASSERT_EQ(effect.move.has_value(), step.moveTo.has_value());
      if (effect.move) {
        EXPECT_NEAR(effect.move->to, *step.moveTo, 1e-9);
        offset = effect.move->to;
      }
      if (effect.snapToZero) offset = 0;
      EXPECT_EQ(duck.state(), step.state);
    }
  }
  // Leaving asks for the peek in 1.5 s, the peek for the recovery 2 s later.
  Duck duck;
  duck.pointer(true, 60, 0);
  EXPECT_EQ(duck.pointer(false, 60, 43.2).peekIn, 1500ms);
  EXPECT_EQ(duck.peekDue().recoverIn, 2000ms);
}

TEST(DesktopPetContainmentPolicyTest, AHiddenPanelGoesBackToTheEdgeOfTheScreenOwningIt) {
  using namespace DesktopPetScreenContainmentPolicy;
  const DesktopPetDockingPolicy::VisibleInsets in{36.96, 36.96, 36.96, 36.96};
  const QList<QRectF> screens{{0, 0, 1440, 900}};
  const HiddenVisibleLengths lengths{80, 80, 39.96};
  // Left-docked and hidden: 80 points stay on screen; a panel that drifted 10 points out
  // comes back to x = 80 − 120.
  auto left = normalizedHiddenPlacement({-50, 300, 120, 120}, Edge::Left, in, screens, lengths, {});
  ASSERT_TRUE(left);
  EXPECT_EQ(left->dockEdge, Edge::Left);
  EXPECT_EQ(left->panelOrigin, QPointF(-40, 300));
  EXPECT_EQ(left->placement, QPointF(-36.96, 300));
  // A side-docked body nearer the right edge, or past it, flips to the right; equal stays left.
  struct Row {
    QRectF panel;
    Edge expected;
  };
  const Row rows[] = {{{1360, 300, 120, 120}, Edge::Right},
                      {{1000, 300, 120, 120}, Edge::Right},
                      {{600, 300, 120, 120}, Edge::Left},
                      {{-100, 300, 120, 120}, Edge::Left}};
  for (const Row& row : rows)
    EXPECT_EQ(normalizedHiddenPlacement(row.panel, Edge::Left, in, screens, lengths, {})->dockEdge,
              row.expected)
        << row.panel.x();
  EXPECT_EQ(normalizedDockEdge(Edge::Right, {100, 0, 40, 40}, {0, 0, 240, 100}), Edge::Left);
  // Bottom stays bottom; none takes the nearest edge.
  EXPECT_EQ(normalizedHiddenPlacement({600, -100, 120, 120}, Edge::Bottom, in, screens, lengths, {})
                ->panelOrigin,
            QPointF(600, 39.96 - 120));
  EXPECT_EQ(normalizedDockEdge(Edge::None, {700, 3, 40, 40}, screens[0]), Edge::Bottom);
  // The visible length is capped by the larger panel side.
  EXPECT_EQ(
      normalizedHiddenPlacement({1400, 300, 120, 120}, Edge::Right, in, screens, {0, 500, 0}, {})
          ->panelOrigin.x(),
      1440 - 120);
  // Two screens sharing the body about equally: the nearer centre owns it.
  const QList<QRectF> pair{{0, 0, 1000, 900}, {1000, 0, 400, 900}};
  EXPECT_EQ(owningScreenFrame({950, 400, 100, 50}, pair), pair[1]);
  EXPECT_EQ(owningScreenFrame({900, 400, 100, 50}, pair), pair[0]);
  EXPECT_FALSE(normalizedHiddenPlacement({}, Edge::Left, in, screens, lengths, {}));
}

// The deadlines measured in a fixed zone, the start given as an instant: the fixed spans, and
// the next day's start through the calendar, on ordinary days and on the days the clocks
// change (a day of 23 or 25 hours; a day whose midnight is skipped starts at 01:00).
TEST(DesktopPetTemporaryHideTest, DeadlinesAreFixedSpansOrTheStartOfTheNextDay) {
  using O = DesktopPetTemporaryHideOption;
  const QTimeZone berlin("Europe/Berlin");
  const QTimeZone santiago("America/Santiago");
  ASSERT_TRUE(berlin.isValid() && santiago.isValid()) << "no time zone data";
  struct Row {
    O option;
    QTimeZone zone;
    QDate date;
    QTime time;
    qint64 seconds;
  };
  const Row rows[] = {
      {O::ThirtyMinutes, berlin, {2026, 12, 16}, {10, 0}, 1800},
      {O::OneHour, berlin, {2026, 12, 16}, {10, 0}, 3600},
      {O::FiveHours, berlin, {2026, 12, 16}, {22, 0}, 18000},
      // Fixed spans count real seconds across a change of the clocks.
      {O::FiveHours, berlin, {2026, 3, 29}, {0, 0}, 18000},
      {O::UntilTomorrow, berlin, {2026, 12, 16}, {23, 30}, 1800},
      {O::UntilTomorrow, berlin, {2026, 12, 16}, {0, 0}, 86400},
      {O::UntilTomorrow, berlin, {2026, 12, 16}, {23, 59, 59}, 1},
      {O::UntilTomorrow, berlin, {2026, 3, 29}, {0, 0}, 23 * 3600},
      {O::UntilTomorrow, berlin, {2026, 3, 28}, {23, 30}, 1800},
      {O::UntilTomorrow, berlin, {2026, 10, 25}, {0, 0}, 25 * 3600},
      {O::UntilTomorrow, berlin, {2026, 10, 25}, {1, 30}, 23 * 3600 + 1800},
      {O::UntilTomorrow, santiago, {2026, 9, 5}, {22, 0}, 2 * 3600},
  };
  for (const Row& row : rows) {
    const QDateTime start = QDateTime(row.date, row.time, row.zone).toUTC();
    const QDateTime until = DesktopPetTemporaryHide::hiddenUntil(row.option, start, row.zone);
    EXPECT_EQ(start.secsTo(until), row.seconds)
        << row.zone.id().toStdString() << " " << row.date.toString(Qt::ISODate).toStdString() << " "
        << row.time.toString().toStdString();
    if (row.option == O::UntilTomorrow) {
      const QDateTime local = until.toTimeZone(row.zone);
      EXPECT_EQ(local.date(), row.date.addDays(1));
      EXPECT_LE(local.time(), QTime(1, 0));
    }
  }
  // Without a zone, the system's: still the next local midnight.
  const QDateTime late(QDate(2026, 12, 16), QTime(23, 30));
  EXPECT_EQ(late.secsTo(DesktopPetTemporaryHide::hiddenUntil(O::UntilTomorrow, late)), 1800);
  EXPECT_EQ(DesktopPetTemporaryHide::option(DesktopPetContextMenuAction::HideThirtyMinutes),
            O::ThirtyMinutes);
  EXPECT_EQ(DesktopPetTemporaryHide::option(DesktopPetContextMenuAction::HideUntilTomorrow),
            O::UntilTomorrow);
  EXPECT_FALSE(DesktopPetTemporaryHide::option(DesktopPetContextMenuAction::Quit));
}

TEST(DesktopPetOffsetAnimationTest, CurvesRunFromStartToTargetAndRestartFromTheShownValue) {
  const DesktopPetOffsetAnimation::Curve rise{0.2, 0.9, 0.25, 1.0};
  EXPECT_DOUBLE_EQ(DesktopPetOffsetAnimation::progress(rise, 0), 0);
  EXPECT_DOUBLE_EQ(DesktopPetOffsetAnimation::progress(rise, 1), 1);
  // A fast start: most of the way at half time.
  EXPECT_GT(DesktopPetOffsetAnimation::progress(rise, 0.5), 0.85);
  double last = 0;
  for (int i = 1; i <= 20; ++i) {
    const double p =
        DesktopPetOffsetAnimation::progress(DesktopPetOffsetAnimation::kEaseOut, i / 20.0);
    EXPECT_GE(p, last);
    last = p;
  }
  DesktopPetOffsetAnimation offset;
  offset.set(24);
  offset.animateTo(-8, 180ms, 1000ms, rise);
  EXPECT_DOUBLE_EQ(offset.valueAt(1000ms), 24);
  EXPECT_DOUBLE_EQ(offset.valueAt(1180ms), -8);
  const double mid = offset.valueAt(1090ms);
  offset.animateTo(0, 120ms, 1090ms);
  EXPECT_DOUBLE_EQ(offset.valueAt(1090ms), mid);
  EXPECT_FALSE(offset.isRunningAt(1210ms));
}

} // namespace
} // namespace olvu
