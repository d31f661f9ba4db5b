/*
 * Samples the pet's two portal animations, the entrance and the temporary hide, at chosen elapsed
 * times, and checks the clock that drives frames. Both visuals are computed from elapsed seconds
 * and a timing alone, so a test can ask for any moment directly, with no window and no waiting.
 * The timing picks the stage and its progress, and the curves turn these into scales, offsets and
 * opacities. The frame pump is the part with state: it ticks on a manual clock while at least one
 * source is switched on.
 */
#include "features/pet/desktop_pet_entrance_animation.h"
#include "features/pet/desktop_pet_frame_pump.h"
#include "features/pet/desktop_pet_temporary_hide_animation.h"
#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Entrance = DesktopPetEntranceAnimationVisual;
using EntranceStage = DesktopPetEntranceAnimationStage;
using Hide = DesktopPetTemporaryHideAnimationVisual;
using HideStage = DesktopPetTemporaryHideAnimationStage;

// For values that come out of curve arithmetic. Resting and clamped values are mostly compared
// exactly instead.
constexpr double kTolerance = 1e-9;

// --- the entrance ----------------------------------------------------------------------------

TEST(DesktopPetEntranceAnimationTest, CurvesAtTheirSampleTimes) {
  // The default stages start at 0, 1.3 and 1.82 s and end at 2.3 s. The sample times below are
  // tied to these defaults, so a changed duration moves every later boundary.
  const DesktopPetEntranceAnimationTiming timing;
  struct Row {
    double elapsed;
    EntranceStage stage;
    double petOffsetY, petScale, petOpacity, auraOpacity, auraScale, ringOpacity, sparkleOpacity;
  };
  const Row rows[] = {
      // Nothing shows at the start.
      {0, EntranceStage::PortalOpening, 0.3, 0.18, 0, 0, 0.2, 0, 0},
      // Halfway through the opening: p = 0.5, ease-out 0.875.
      {0.65, EntranceStage::PortalOpening, 0.3, 0.18, 0, 0.9, 1.0925, 0.75, 1},
      // The opening's end is already the next stage, where the back-out starts at 0.
      {1.3, EntranceStage::Materializing, 0.335, 0.18, 0, 1, 1.12, 1, 1},
      // Settling starts where materializing left the offset (−0.02), a step smaller.
      {1.82, EntranceStage::Settling, -0.02, 1.1, 1, 0.65, 1.26, 0.4, 0.9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.elapsed);
    const Entrance v = Entrance::resolved(row.elapsed, timing);
    EXPECT_EQ(v.stage, row.stage);
    EXPECT_NEAR(v.petOffsetY, row.petOffsetY, kTolerance);
    EXPECT_NEAR(v.petScale, row.petScale, kTolerance);
    EXPECT_NEAR(v.petOpacity, row.petOpacity, kTolerance);
    EXPECT_NEAR(v.auraOpacity, row.auraOpacity, kTolerance);
    EXPECT_NEAR(v.auraScale, row.auraScale, kTolerance);
    EXPECT_NEAR(v.ringOpacity, row.ringOpacity, kTolerance);
    EXPECT_NEAR(v.sparkleOpacity, row.sparkleOpacity, kTolerance);
  }
  // Just before settling the pet overshoots to 1.12 at offset −0.02.
  const Entrance end = Entrance::resolved(1.82 - 1e-7, timing);
  // At 1.82 the stage is already Settling, so the end of Materializing is sampled 1e-7 s earlier.
  // The curves are then a hair short of their targets, hence the wider tolerance.
  EXPECT_EQ(end.stage, EntranceStage::Materializing);
  EXPECT_NEAR(end.petScale, 1.12, 1e-5);
  EXPECT_NEAR(end.petOffsetY, -0.02, 1e-5);
  EXPECT_NEAR(end.sparkleExpansion, 1.13, 1e-5);
}

TEST(DesktopPetEntranceAnimationTest, RestsExactlyFromTheEndAndStartsBeforeTheStart) {
  const DesktopPetEntranceAnimationTiming timing;
  // The end belongs to Finished, so 2.3 itself must already be at rest. Infinity must give the
  // same resting values and not a NaN.
  for (double elapsed : {2.3, 2.30001, 60.0, std::numeric_limits<double>::infinity()}) {
    const Entrance v = Entrance::resolved(elapsed, timing);
    EXPECT_EQ(v.stage, EntranceStage::Finished) << elapsed;
    EXPECT_EQ(v.petOffsetY, 0);
    EXPECT_EQ(v.petScale, 1);
    EXPECT_EQ(v.petOpacity, 1);
    EXPECT_EQ(v.auraOpacity, 0);
    EXPECT_EQ(v.ringOpacity, 0);
    EXPECT_EQ(v.sparkleOpacity, 0);
  }
  // A frame dated before the start draws the first frame.
  EXPECT_EQ(Entrance::resolved(-0.4, timing), Entrance::resolved(0, timing));
  // Stages of no length never divide by zero.
  const Entrance zero = Entrance::resolved(-0.0001, {0, 0, 0});
  // With all lengths zero, −0.0001 is still the first stage while 0 is Finished. The stage must
  // therefore be chosen before a negative time is clamped to 0, or both would be Finished.
  EXPECT_EQ(zero.stage, EntranceStage::PortalOpening);
  EXPECT_TRUE(std::isfinite(zero.auraScale));
  EXPECT_EQ(Entrance::resolved(0, {0, 0, 0}).stage, EntranceStage::Finished);
}

TEST(DesktopPetEntranceAnimationTest, StagesByTheirTexts) {
  using namespace DesktopPetEntranceAnimationStages;
  for (EntranceStage s : {EntranceStage::PortalOpening, EntranceStage::Materializing,
                          EntranceStage::Settling, EntranceStage::Finished})
    EXPECT_EQ(fromRaw(raw(s)), s);
  EXPECT_EQ(raw(EntranceStage::PortalOpening), "portalOpening");
  // The match is exact, case included: a capital letter is enough to get no stage.
  EXPECT_FALSE(fromRaw("Finished"));
  EXPECT_FALSE(fromRaw(""));
}

// --- the temporary hide ----------------------------------------------------------------------

TEST(DesktopPetTemporaryHideAnimationTest, StagesWalkTheCumulativeWindows) {
  // The default windows last 1, 0.32, 0.84, 1, 0.3, 1.46, 0.38 and 0.35 s, which add up to 5.65.
  const DesktopPetTemporaryHideAnimationTiming timing;
  EXPECT_NEAR(timing.total(), 5.65, kTolerance);
  const struct {
    double elapsed;
    HideStage stage;
  } rows[] = {{-1, HideStage::Waiting},        {0.999, HideStage::Waiting},
              {1.0, HideStage::PortalOpening}, {1.32, HideStage::PetDiving},
              {2.16, HideStage::HandWaiting},  {3.16, HideStage::HandEmerging},
              {3.46, HideStage::HandWaving},   {4.92, HideStage::HandDropping},
              {5.3, HideStage::PortalClosing}, {5.6499, HideStage::PortalClosing},
              {5.65, HideStage::Finished},     {100, HideStage::Finished}};
  // A boundary belongs to the stage it opens: 0.999 is still Waiting, 1.0 is PortalOpening.
  for (const auto& row : rows)
    EXPECT_EQ(timing.stage(row.elapsed), row.stage) << row.elapsed;
  // The opening runs from 1.0 to 1.32, so 1.16 gives 0.16 / 0.32 = 0.5. Times outside a stage's
  // window clamp to 0 or 1.
  EXPECT_NEAR(timing.progress(HideStage::PortalOpening, 1.16), 0.5, kTolerance);
  EXPECT_EQ(timing.progress(HideStage::PortalOpening, 0.5), 0);
  EXPECT_EQ(timing.progress(HideStage::PortalOpening, 9), 1);
  EXPECT_EQ(timing.progress(HideStage::Finished, 0), 1);
  // NaN fails every ordered comparison, so an ordinary clamp can let it through; here it has to
  // count as no progress.
  EXPECT_EQ(timing.progress(HideStage::HandWaving, std::nan("")), 0);
  using namespace DesktopPetTemporaryHideAnimationStages;
  EXPECT_EQ(raw(HideStage::HandEmerging), "handEmerging");
  EXPECT_EQ(fromRaw("portalClosing"), HideStage::PortalClosing);
  EXPECT_FALSE(fromRaw("closing"));
}

TEST(DesktopPetTemporaryHideAnimationTest, CurvesAtTheirSampleTimes) {
  const DesktopPetTemporaryHideAnimationTiming timing;
  // The first second: the pet unchanged, the hole invisible.
  for (double elapsed : {0.0, 0.5, 0.999})
    EXPECT_EQ(Hide::resolved(elapsed, timing), Hide{});
  const Hide opening = Hide::resolved(1.0, timing);
  EXPECT_EQ(opening.stage, HideStage::PortalOpening);
  EXPECT_NEAR(opening.portalScaleX, 0.18, kTolerance);
  EXPECT_NEAR(opening.portalScaleY, 0.2, kTolerance);
  EXPECT_EQ(opening.portalOpacity, 0);
  // The scale peaks somewhere inside the opening, so the stage is scanned in 10 ms steps and the
  // largest value kept.
  double widest = 0;
  for (double e = 1.0; e < 1.32; e += 0.01)
    widest = std::max(widest, Hide::resolved(e, timing).portalScaleX);
  EXPECT_GT(widest, 1.05); // the back-out overshoots
  const Hide opened = Hide::resolved(1.32 - 1e-9, timing);
  EXPECT_NEAR(opened.portalScaleX, 1, 1e-6);
  EXPECT_NEAR(opened.portalScaleY, 1, 1e-6);
  EXPECT_EQ(opened.portalOpacity, 1);

  // The dive: shrinking starts after 8 %, the cut reaches 0.79 at 80 %, the fade takes the
  // last 34 %.
  auto diving = [&](double p) { return Hide::resolved(1.32 + 0.84 * p, timing); };
  EXPECT_NEAR(diving(0.08).petScale, 1, kTolerance);
  EXPECT_LT(diving(0.2).petScale, 1);
  // 0.4 is half of the 80 % over which the cut grows, so half of 0.21 is gone: 0.895 remains.
  EXPECT_NEAR(diving(0.4).petClipBottomRatio, 1 - 0.21 * 0.5, 1e-9);
  EXPECT_NEAR(diving(0.8).petClipBottomRatio, 0.79, 1e-9);
  EXPECT_NEAR(diving(0.66).petOpacity, 1, 1e-9);
  // The fade runs from 0.66 to 1, and 0.83 is its midpoint.
  EXPECT_NEAR(diving(0.83).petOpacity, 0.5, 1e-9);
  // Progress 1 would already be HandWaiting, so the final scale is approached from just below.
  EXPECT_NEAR(diving(0.999999).petScale, 0.28, 1e-4);
  EXPECT_EQ(diving(0.5).handOpacity, 0);

  // The hand rises out of the hole, waves and sinks back; the hole closes.
  const Hide risen = Hide::resolved(3.46, timing);
  EXPECT_EQ(risen.stage, HideStage::HandWaving);
  EXPECT_NEAR(risen.handOffsetY, -0.17, kTolerance);
  EXPECT_EQ(risen.handOffsetX, 0);
  EXPECT_EQ(risen.handOpacity, 1);
  EXPECT_EQ(Hide::resolved(3.16, timing).handOpacity, 0);
  // The hand is opaque after 1/4.2 of its rise, about 0.07 s in, well before it reaches the top.
  EXPECT_NEAR(Hide::resolved(3.16 + 0.3 / 4.2, timing).handOpacity, 1, 1e-9);

  // The hole keeps a small nonzero scale when finished; the zero opacities are what make the
  // picture empty.
  for (double elapsed : {5.65, 6.0, 1e6}) {
    const Hide gone = Hide::resolved(elapsed, timing);
    EXPECT_EQ(gone.stage, HideStage::Finished);
    EXPECT_EQ(gone.portalOpacity, 0);
    EXPECT_EQ(gone.petOpacity, 0);
    EXPECT_EQ(gone.handOpacity, 0);
    EXPECT_EQ(gone.portalScaleX, 0.04);
    EXPECT_EQ(gone.portalScaleY, 0.08);
  }
}

// The sway goes 0, 1, −1, 1, 0 at the quarters, and is 0 outside the range 0 to 1.
TEST(DesktopPetTemporaryHideAnimationTest, TheWaveSwaysBetweenItsKeyframes) {
  const struct {
    double w, sway;
  } rows[] = {{-1, 0},   {0, 0},    {0.125, 0.5}, {0.25, 1}, {0.375, 0},
              {0.5, -1}, {0.75, 1}, {1, 0},       {3, 0}};
  for (const auto& row : rows)
    EXPECT_NEAR(Hide::handWaveValue(row.w), row.sway, kTolerance) << row.w;
  // With the played timing the hand waits 0.5 s at the top, then waves to the side.
  const DesktopPetTemporaryHideAnimationTiming timing;
  EXPECT_EQ(Hide::resolved(3.46 + 0.45, timing).handOffsetX, 0);
  // Waving lasts 1.46 s, which leaves 0.96 s after the hold. 0.24 s into that is w = 0.25, the
  // first full sway.
  EXPECT_GT(Hide::resolved(3.46 + 0.5 + 0.24, timing).handOffsetX, 0.05);
  // A wave of half a second or less leaves the hand still.
  DesktopPetTemporaryHideAnimationTiming short_ = timing;
  // The hold uses up the whole stage here, leaving a sway of zero length that must not be divided
  // by.
  short_.handWavingDuration = 0.5;
  for (double p : {0.0, 0.3, 0.7, 0.99})
    EXPECT_EQ(Hide::resolved(3.46 + 0.5 * p, short_).handOffsetX, 0) << p;
}

TEST(DesktopPetTemporaryHideAnimationTest, OnlyTheDiveChangesTheFace) {
  DesktopPetSpriteFrame frame;
  frame.mouthStyle = DesktopPetMouthStyle::Smile;
  const DesktopPetTemporaryHideAnimationTiming timing;
  // Of these times 1.5 alone falls in the dive, which spans 1.32 to 2.16; the others must return
  // the frame unchanged.
  for (double elapsed : {0.5, 1.1, 1.5, 2.5, 4.0, 6.0}) {
    const Hide v = Hide::resolved(elapsed, timing);
    const DesktopPetSpriteFrame shown = DesktopPetTemporaryHidePetPresentation::frame(frame, v);
    if (v.stage == HideStage::PetDiving) {
      EXPECT_EQ(shown.eyeStyle, DesktopPetEyeStyle::Lopsided);
      EXPECT_EQ(shown.mouthStyle, DesktopPetMouthStyle::None);
    } else {
      EXPECT_EQ(shown, frame) << elapsed;
    }
  }
}

// --- the frame clock -------------------------------------------------------------------------

TEST(DesktopPetFramePumpTest, RunsOnlyWhileASourceAnimates) {
  using S = DesktopPetFrameSource;
  ManualClock clock;
  int frames = 0;
  DesktopPetFramePump pump(clock, [&] { ++frames; });
  clock.advance(1s);
  EXPECT_FALSE(pump.isRunning());
  EXPECT_EQ(frames, 0);
  pump.setActive(S::Entrance, true);
  pump.setActive(S::Shower, true);
  pump.setActive(S::Shower, true); // already on: the same clock
  clock.advance(160ms);
  // 160 ms at 16 ms a frame. Two sources, one of them switched on twice, still share one timer;
  // separate timers would give 20 or more.
  EXPECT_EQ(frames, 10);
  pump.setActive(S::Entrance, false);
  EXPECT_TRUE(pump.isRunning()); // the shower still animates
  clock.advance(16ms);
  EXPECT_EQ(frames, 11);
  // One switch-off undoes both switch-ons, so a source is a flag and not a count. With the last
  // one off the timer itself must go, not just its callbacks.
  pump.setActive(S::Shower, false);
  EXPECT_FALSE(pump.isRunning());
  EXPECT_EQ(clock.activeTimerCount(), 0);
  clock.advance(1s);
  EXPECT_EQ(frames, 11);
  pump.setActive(S::TypingHands, true);
  // Stopping must clear the source as well as the timer, or it would still be reported as active.
  pump.stopAll();
  EXPECT_FALSE(pump.isRunning());
  EXPECT_FALSE(pump.isActive(S::TypingHands));
}

} // namespace
} // namespace olvu
