/*
 * Turns the seconds since the entrance began into the opacity, scale and offset values of one
 * drawn frame. The elapsed time picks one of three consecutive stages, the time within that stage
 * becomes a progress from 0 to 1, and easing curves map the progress to values. Past the last
 * stage the struct's defaults are returned untouched. Nothing is remembered between calls, so
 * frames can be asked for in any order.
 */
#include "features/pet/desktop_pet_entrance_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvu {

namespace DesktopPetEntranceAnimationStages {

// Finished leaves the switch for the last return, so a value outside the enumerators reads as
// "finished" too.
QString raw(DesktopPetEntranceAnimationStage stage) {
  switch (stage) {
  case DesktopPetEntranceAnimationStage::PortalOpening:
    return QStringLiteral("portalOpening");
  case DesktopPetEntranceAnimationStage::Materializing:
    return QStringLiteral("materializing");
  case DesktopPetEntranceAnimationStage::Settling:
    return QStringLiteral("settling");
  case DesktopPetEntranceAnimationStage::Finished:
    break;
  }
  return QStringLiteral("finished");
}

// The inverse of `raw`, found by trying the stages in turn, so the two cannot disagree on
// spelling. The match is exact and case-sensitive. A new stage has to join this list, or its text
// will not be read back.
std::optional<DesktopPetEntranceAnimationStage> fromRaw(const QString& text) {
  using S = DesktopPetEntranceAnimationStage;
  for (S stage : {S::PortalOpening, S::Materializing, S::Settling, S::Finished})
    if (raw(stage) == text) return stage;
  return std::nullopt;
}

} // namespace DesktopPetEntranceAnimationStages

namespace {
// A stage of zero length still has a progress: it counts as a millisecond.
double progress(double elapsed, double start, double duration) {
  // With start 1.3 and duration 0.52, an elapsed 1.56 gives 0.5. Times before the start clamp to
  // 0; a NaN is caught first because std::clamp would pass it through.
  const double p = (elapsed - start) / std::max(duration, 0.001);
  return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}
} // namespace

DesktopPetEntranceAnimationVisual
DesktopPetEntranceAnimationVisual::resolved(double elapsed,
                                            const DesktopPetEntranceAnimationTiming& timing) {
  using S = DesktopPetEntranceAnimationStage;
  // The stage ends are kept a hair early: 1.3 + 0.52 is a rounding above 1.82, which already
  // belongs to settling.
  constexpr double kRounding = 1e-9;
  // Each end adds to the one before: 1.3, 1.82 and 2.3 with the default timing.
  const double opening = timing.portalOpeningDuration;
  const double materialized = opening + timing.materializingDuration;
  const double settled = materialized + timing.settlingDuration;
  DesktopPetEntranceAnimationVisual v;
  // Ease-out cubic and back-out with an overshoot of 1.35.
  auto easeOut = [](double p) { return 1 - std::pow(1 - p, 3); };
  // Runs from 0 to 1 but passes 1 on the way: about 1.066 near p = 0.62. The pet's scale therefore
  // peaks near 1.18 before it falls back to 1.12.
  auto backOut = [](double p) {
    const double q = p - 1;
    return 1 + 2.35 * q * q * q + 1.35 * q * q;
  };
  if (elapsed < opening - kRounding) {
    const double p = progress(elapsed, 0, timing.portalOpeningDuration);
    const double e = easeOut(p);
    v.stage = S::PortalOpening;
    v.petOffsetY = 0.3;
    v.petScale = 0.18;
    v.petOpacity = 0;
    v.auraOpacity = std::min(1.8 * p, 1.0);
    v.auraScale = 0.2 + 1.02 * e;
    v.ringOpacity = std::min(1.5 * p, 1.0);
    v.ringScale = 0.18 + 1.05 * e;
    v.sparkleOpacity = std::min(2.2 * p, 1.0);
    v.sparkleExpansion = 0.08 + 0.76 * e;
  } else if (elapsed < materialized - kRounding) {
    const double p = progress(elapsed, opening, timing.materializingDuration);
    const double b = backOut(p);
    v.stage = S::Materializing;
    // Ends at -0.02 for b = 1, exactly the offset the settling stage starts from, so the pet does
    // not jump between the two.
    v.petOffsetY = 0.335 - 0.355 * b;
    v.petScale = 0.18 + 0.94 * b;
    v.petOpacity = std::min(1.35 * p, 1.0);
    v.auraOpacity = std::max(1 - 0.25 * p, 0.3);
    v.auraScale = 1.12 + 0.36 * b;
    v.ringOpacity = std::max(1 - 0.34 * p, 0.34);
    v.ringScale = 1.08 + 0.56 * b;
    v.sparkleOpacity = std::max(1 - 0.18 * p, 0.42);
    v.sparkleExpansion = 0.78 + 0.35 * b;
  } else if (elapsed < settled - kRounding) {
    const double p = progress(elapsed, materialized, timing.settlingDuration);
    const double u = std::pow(1 - p, 3);
    const double e = 1 - u;
    const double w = std::sin(2 * std::numbers::pi * p);
    v.stage = S::Settling;
    // One sine swing that dies away over a shrinking lift. Both terms vanish at p = 1, and the
    // scale reaches 1 there, so the pet meets the resting defaults without a step.
    v.petOffsetY = 0.03 * (1 - p) * w - 0.02 * u;
    v.petScale = 1.1 - 0.1 * e;
    v.petOpacity = 1;
    v.auraOpacity = std::max(0.65 * u, 0.0);
    v.auraScale = 1.26 + 0.35 * e;
    v.ringOpacity = std::max(0.4 * u, 0.0);
    v.ringScale = 1.45 + 0.48 * e;
    v.sparkleOpacity = std::max(0.9 * u, 0.0);
    v.sparkleExpansion = 0.78 + 0.3 * e;
  }
  // Otherwise finished: the defaults are the pet at rest and every effect gone.
  return v;
}

namespace DesktopPetEntrancePalette {
// Built on the first call and kept for the life of the program, so the reference stays valid. The
// language makes this first call thread-safe, which matters since frames are painted on pool
// threads.
const QColor& core() {
  static const QColor colour = QColor::fromRgbF(1.0f, 0.76f, 0.28f);
  return colour;
}
const QColor& hot() {
  static const QColor colour = QColor::fromRgbF(1.0f, 0.46f, 0.12f);
  return colour;
}
const QColor& glow() {
  static const QColor colour = QColor::fromRgbF(1.0f, 0.64f, 0.18f);
  return colour;
}
} // namespace DesktopPetEntrancePalette

} // namespace olvu
