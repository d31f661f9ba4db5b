/*
 * Builds the particles of one shower from a table of ranges, taking every random value through the
 * source the caller passes in. A source that repeats its values therefore repeats the shower, as
 * long as the order of the draws is kept. Start delays follow the particle's index, with chance
 * adding just a small shift.
 */
#include "features/pet/decorations/desktop_pet_floating_emoji_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace olvu {

using Kind = DesktopPetFloatingEmojiEffectKind;

namespace {
struct Ranges {
  double lo, hi;
};
struct KindRanges {
  int count;
  double largeBelow, behindBelow;
  Ranges startY, fall, drift, wobbleAmplitude, wobbleSpeed, largeScale, scale, duration,
      largeOpacity, opacity;
};
constexpr KindRanges kSnow{18,          0.28,          0.44,           {0.10, 0.72},
                           {1.35, 2.2}, {-0.18, 0.18}, {0.018, 0.095}, {2.0, 4.6},
                           {1.7, 2.45}, {0.76, 1.46},  {2.2, 4.4},     {0.72, 0.98},
                           {0.5, 0.9}};
constexpr KindRanges kSparkle{
    14,         0.36,       0.32,         {0.02, 0.58}, {1.0, 1.78}, {-0.26, 0.26}, {0.035, 0.13},
    {2.6, 5.4}, {1.9, 2.8}, {1.08, 1.72}, {2.0, 3.8},   {0.76, 1.0}, {0.48, 0.88}};
} // namespace

DesktopPetFloatingEmojiPresentation::UniformSource
DesktopPetFloatingEmojiPresentation::systemUniform() {
  return [](double lo, double hi) {
    // Seeded at the first draw, then shared by all the sources this function returns.
    static std::mt19937_64 engine{std::random_device{}()};
    // Closed range: the upper end is reachable.
    return std::uniform_real_distribution<double>(
        lo, std::nextafter(hi, std::numeric_limits<double>::max()))(engine);
  };
}

double DesktopPetFloatingEmojiPresentation::startDelay(int index, int count, double jitter) {
  if (count < 2) return 0;
  const int last = count - 1;
  const int i = std::clamp(index, 0, last);
  if (i == 0) return 0;
  if (i == last) return kLastStart;
  // With 18 particles the step is 8/17, about 0.47 s, so a jitter of up to 0.14 s either way
  // cannot make neighbours swap order.
  return std::clamp(double(i) / double(last) * kLastStart + jitter, 0.0, kLastStart);
}

QList<DesktopPetFloatingEmojiParticle>
DesktopPetFloatingEmojiPresentation::makeParticles(Kind kind, const UniformSource& uniform) {
  // Pink snow has no table of its own and takes the snow ranges.
  const KindRanges& r = kind == Kind::Sparkle ? kSparkle : kSnow;
  auto draw = [&](Ranges range) { return uniform(range.lo, range.hi); };
  QList<DesktopPetFloatingEmojiParticle> particles;
  particles.reserve(r.count);
  for (int i = 0; i < r.count; ++i) {
    DesktopPetFloatingEmojiParticle p;
    p.id = i;
    // About half the particles start across the body and a little beyond it, a quarter to its left
    // and a quarter to its right; a draw of 0.6 gives the left side.
    const double side = uniform(0, 1);
    p.normalizedX = side < 0.5    ? uniform(-0.18, 1.18)
                    : side < 0.75 ? uniform(-0.42, -0.06)
                                  : uniform(1.06, 1.42);
    const bool large = uniform(0, 1) < r.largeBelow;
    // The jitter is drawn even for the first and last particles, which ignore it, so each particle
    // uses up the same number of draws.
    p.delay = startDelay(i, r.count, uniform(-0.14, 0.14));
    p.startYOffset = draw(r.startY);
    p.fallDistance = draw(r.fall);
    p.driftX = draw(r.drift);
    p.wobbleAmplitude = draw(r.wobbleAmplitude);
    p.wobbleSpeed = draw(r.wobbleSpeed);
    p.wobblePhase = uniform(0, 2 * std::numbers::pi);
    p.scale = draw(large ? r.largeScale : r.scale);
    p.duration = draw(r.duration);
    p.opacity = draw(large ? r.largeOpacity : r.opacity);
    p.rendersBehindPet = uniform(0, 1) < r.behindBelow;
    particles.append(p);
  }
  return particles;
}

} // namespace olvu
