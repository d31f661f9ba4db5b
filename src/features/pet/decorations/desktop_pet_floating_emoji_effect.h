#pragma once

#include "features/pet/decorations/desktop_pet_floating_emoji_schedule.h"

#include <QDateTime>
#include <QList>

#include <functional>

namespace olvu {

// One falling emoji. Lengths are fractions of the emission rectangle (the sprite's body),
// times are seconds from the effect's start.
struct DesktopPetFloatingEmojiParticle {
  int id = 0;
  double normalizedX = 0;
  double startYOffset = 0;
  double fallDistance = 0;
  double driftX = 0;
  double wobbleAmplitude = 0;
  double wobbleSpeed = 0; // radians per second
  double wobblePhase = 0;
  double scale = 1;
  double delay = 0;
  double duration = 0;
  double opacity = 1;
  bool rendersBehindPet = false;
  bool operator==(const DesktopPetFloatingEmojiParticle&) const = default;
};

// A shower being played: its particles are made once when it starts.
struct DesktopPetFloatingEmojiEffect {
  DesktopPetFloatingEmojiEffectKind kind = DesktopPetFloatingEmojiEffectKind::Snow;
  QDateTime startDate;
  double duration = 10;
  QList<DesktopPetFloatingEmojiParticle> particles;
  bool operator==(const DesktopPetFloatingEmojiEffect&) const = default;
};

namespace DesktopPetFloatingEmojiPresentation {
constexpr double kEffectDuration = 10;
constexpr double kLastStart = 8;
// Uniform over the closed range lo…hi.
using UniformSource = std::function<double(double lo, double hi)>;
// The system's random source.
UniformSource systemUniform();
// 18 particles for snow and pink snow, 14 for sparkles, ids 0 upwards.
QList<DesktopPetFloatingEmojiParticle> makeParticles(DesktopPetFloatingEmojiEffectKind kind,
                                                     const UniformSource& uniform);
// Evenly over the first 8 s in index order: the first at 0, the last at 8, inner ones moved
// by the jitter within 0…8.
double startDelay(int index, int count, double jitter);
} // namespace DesktopPetFloatingEmojiPresentation

} // namespace olvu
