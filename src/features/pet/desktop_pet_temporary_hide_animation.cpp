/*
 * Turns the seconds since a temporary hide began into the values of one drawn frame. The timing
 * lays its stage durations end to end and finds the stage that holds the elapsed time and how far
 * through it that time is; resolved() then feeds this progress through easing curves into the
 * portal, pet and hand values. Nothing is kept between calls, so the same time and timing give the
 * same frame. Where a part is visible across a stage boundary its values meet there, so a changed
 * end value must be matched in the next stage.
 */
#include "features/pet/desktop_pet_temporary_hide_animation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace olvu {

using Stage = DesktopPetTemporaryHideAnimationStage;

namespace {
// The playing order that start() and stage() walk. It must agree with the enum's order and with
// kRaw, because raw() uses a stage's enum value as an index, and Finished must stay last because
// its start is the total.
constexpr std::array kStages{Stage::Waiting,      Stage::PortalOpening, Stage::PetDiving,
                             Stage::HandWaiting,  Stage::HandEmerging,  Stage::HandWaving,
                             Stage::HandDropping, Stage::PortalClosing, Stage::Finished};
constexpr std::array<const char*, kStages.size()> kRaw{
    "waiting",    "portalOpening", "petDiving",     "handWaiting", "handEmerging",
    "handWaving", "handDropping",  "portalClosing", "finished"};
} // namespace

namespace DesktopPetTemporaryHideAnimationStages {
QString raw(Stage stage) {
  return QString::fromLatin1(kRaw[std::size_t(stage)]);
}
std::optional<Stage> fromRaw(const QString& text) {
  // The match is exact, case included, so "portalopening" gives none.
  for (Stage stage : kStages)
    if (raw(stage) == text) return stage;
  return std::nullopt;
}
} // namespace DesktopPetTemporaryHideAnimationStages

double DesktopPetTemporaryHideAnimationTiming::duration(Stage stage) const {
  switch (stage) {
  case Stage::Waiting:
    return initialDelay;
  case Stage::PortalOpening:
    return portalOpeningDuration;
  case Stage::PetDiving:
    return petDivingDuration;
  case Stage::HandWaiting:
    return handWaitingDuration;
  case Stage::HandEmerging:
    return handEmergingDuration;
  case Stage::HandWaving:
    return handWavingDuration;
  case Stage::HandDropping:
    return handDroppingDuration;
  case Stage::PortalClosing:
    return portalClosingDuration;
  case Stage::Finished:
    break;
  }
  return 0;
}

double DesktopPetTemporaryHideAnimationTiming::start(Stage stage) const {
  double sum = 0;
  for (Stage s : kStages) {
    // Stops before adding the stage's own duration: with the defaults PetDiving starts at 1 + 0.32
    // = 1.32 s.
    if (s == stage) break;
    sum += duration(s);
  }
  return sum;
}

double DesktopPetTemporaryHideAnimationTiming::total() const {
  return start(Stage::Finished);
}

// With the default durations a negative time is still Waiting. A time that is not a number fails
// each comparison below and comes out as Finished.
Stage DesktopPetTemporaryHideAnimationTiming::stage(double elapsed) const {
  double end = 0;
  for (Stage s : kStages) {
    if (s == Stage::Finished) break;
    end += duration(s);
    // Sums of decimal durations are a rounding off: 1.32 + 0.84 + 1 + 0.3 is a hair above
    // 3.46, which still belongs to the next stage.
    if (end - 1e-9 > elapsed) return s;
  }
  return Stage::Finished;
}

double DesktopPetTemporaryHideAnimationTiming::progress(Stage stage, double elapsed) const {
  if (stage == Stage::Finished) return 1;
  // The floor keeps a stage of zero length from dividing by zero. PetDiving at 1.74 s gives (1.74
  // - 1.32) / 0.84 = 0.5.
  const double p = (elapsed - start(stage)) / std::max(duration(stage), 0.001);
  // The min and max below would let a value that is not a number through, so it is caught first.
  if (std::isnan(p)) return 0;
  return std::max(std::min(p, 1.0), 0.0);
}

double DesktopPetTemporaryHideAnimationVisual::handWaveValue(double w) {
  constexpr std::array kKeys{0.0, 1.0, -1.0, 1.0, 0.0};
  const double x = std::clamp(4 * w, 0.0, 4.0);
  // At w = 1, x is 4 and the cap holds i at 3, which keeps kKeys[i + 1] inside the array; t is
  // then 1 and yields the last key. At w = 0.375, x is 1.5, half-way from 1 to -1, so the result
  // is 0.
  const int i = std::min(int(x), 3);
  const double t = x - i;
  const double s = t * t * (3 - 2 * t);
  return kKeys[i] + (kKeys[i + 1] - kKeys[i]) * s;
}

namespace {

// From the dive on the pet stays sunk and small, the hand waits below the hole.
void sinkPet(DesktopPetTemporaryHideAnimationVisual& v) {
  v.portalOpacity = 1;
  v.portalScaleX = v.portalScaleY = 1;
  // The pet values here equal those PetDiving reaches at p = 1, so nothing jumps when that stage
  // ends.
  v.petOffsetY = 0.35;
  v.petScale = 0.28;
  v.petClipBottomRatio = 0.79;
  v.petOpacity = 0;
}

// The hand rests at the top for half a second, then waves.
void waveHand(DesktopPetTemporaryHideAnimationVisual& v, double p, double stageDuration) {
  // The half second as a share of the stage: 0.5 / 1.46 is about 0.34, so w stays 0 until then. A
  // stage of half a second or less shows no wave.
  const double lead = 0.5 / std::max(stageDuration, 0.001);
  const double w = std::max(std::min((p - lead) / std::max(1 - lead, 0.001), 1.0), 0.0);
  const double sway = DesktopPetTemporaryHideAnimationVisual::handWaveValue(w);
  // The swing loses 14% of its reach by the end. The sway is 0 at both ends, so the hand starts
  // where HandEmerging left it and stops where HandDropping picks it up: offset -0.17, scale 1.
  const double m = 1 - 0.14 * w;
  v.handOffsetX = 0.09 * m * sway;
  v.handOffsetY = -0.17 + 0.012 * std::abs(sway);
  v.handScale = 1 + 0.018 * m * std::abs(sway);
  v.handOpacity = 1;
}

} // namespace

DesktopPetTemporaryHideAnimationVisual
DesktopPetTemporaryHideAnimationVisual::resolved(double elapsed,
                                                 const DesktopPetTemporaryHideAnimationTiming& t) {
  DesktopPetTemporaryHideAnimationVisual v;
  v.stage = t.stage(elapsed);
  const double p = t.progress(v.stage, elapsed);
  const double c = 1 - std::pow(1 - p, 3); // ease-out cubic
  const double d = p * p * p;              // ease-in cubic
  const double q1 = p - 1;                 // back-out, overshoot 1.70158
  // Goes from 0 to 1 with a peak of about 1.1 near p = 0.58, so the portal widens to about 1.08
  // before it settles at 1.
  const double k = 1 + 2.70158 * q1 * q1 * q1 + 1.70158 * q1 * q1;
  const double f = std::max(1 - std::max(p - 0.66, 0.0) / 0.34, 0.0); // holds, then fades
  switch (v.stage) {
  case Stage::Waiting:
    break;
  case Stage::PortalOpening:
    v.portalOpacity = std::min(1.35 * p, 1.0);
    v.portalScaleX = 0.18 + 0.82 * k;
    v.portalScaleY = 0.2 + 0.8 * c;
    break;
  case Stage::PetDiving: {
    const double q = std::clamp((p - 0.08) / 0.92, 0.0, 1.0);
    // Must come first: the lines after it replace the sunken pet values with moving ones.
    sinkPet(v);
    v.petOffsetY = 0.35 * std::min(0.78 * d + 0.22 * c, 1.0);
    v.petScale = 1 - 0.72 * q * q * q;
    // The cut line reaches 0.79 at p = 0.8, before the pet has finished sinking.
    v.petClipBottomRatio = std::max(1 - 0.21 * std::min(1.25 * p, 1.0), 0.79);
    v.petOpacity = f;
    break;
  }
  case Stage::HandWaiting:
    sinkPet(v);
    // The hand's opacity is still the default 0, so it is not seen yet.
    v.handOffsetY = 0.08;
    v.handScale = 0.4;
    break;
  case Stage::HandEmerging:
    sinkPet(v);
    v.handOffsetY = 0.07 - 0.24 * c;
    v.handScale = 0.42 + 0.58 * c;
    v.handOpacity = std::min(4.2 * p, 1.0);
    break;
  case Stage::HandWaving:
    sinkPet(v);
    waveHand(v, p, t.handWavingDuration);
    break;
  case Stage::HandDropping:
    sinkPet(v);
    v.handOffsetY = -0.17 + 0.22 * d;
    v.handScale = 1 - 0.58 * d;
    v.handOpacity = f;
    break;
  case Stage::PortalClosing:
    sinkPet(v);
    v.portalOpacity = std::max(1 - p, 0.0);
    v.portalScaleX = 1 - 0.92 * d;
    v.portalScaleY = 1 - 0.72 * d;
    v.handOffsetY = 0.05;
    v.handScale = 0.45;
    break;
  case Stage::Finished:
    sinkPet(v);
    v.portalOpacity = 0;
    v.portalScaleX = 0.04;
    v.portalScaleY = 0.08;
    v.handOffsetY = 0.05;
    v.handScale = 0.45;
    break;
  }
  return v;
}

namespace DesktopPetTemporaryHidePetPresentation {
DesktopPetSpriteFrame frame(const DesktopPetSpriteFrame& from,
                            const DesktopPetTemporaryHideAnimationVisual& visual) {
  if (visual.stage != Stage::PetDiving) return from;
  DesktopPetSpriteFrame frame = from;
  frame.eyeStyle = DesktopPetEyeStyle::Lopsided;
  frame.mouthStyle = DesktopPetMouthStyle::None;
  return frame;
}
} // namespace DesktopPetTemporaryHidePetPresentation

} // namespace olvu
