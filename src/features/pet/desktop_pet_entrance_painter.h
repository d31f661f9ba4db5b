#pragma once

#include "features/pet/desktop_pet_entrance_animation.h"
#include "features/pet/desktop_pet_sprite_painter.h"

#include <QSizeF>

class QPainter;

namespace olvu {

// Draws one frame of the entrance in place of the ordinary pet: the aura (a glow disc and three
// rings) behind, the pet springing out of it, and 112 sparks in front (56 dots, 38 streaks,
// 18 chips), each placed from its index and the elapsed time alone. Origin: the content's
// top left.
namespace DesktopPetEntrancePainter {
constexpr int kDotCount = 56;
constexpr int kStreakCount = 38;
constexpr int kChipCount = 18;

void paint(QPainter& painter, const DesktopPetEntranceAnimationVisual& visual, double elapsed,
           const QSizeF& content, const DesktopPetSpritePainter& pet);
// Centred on the painter's origin.
void paintAura(QPainter& painter, const DesktopPetEntranceAnimationVisual& visual, double elapsed,
               const QSizeF& content);
// Centred on the painter's origin; returns how many shapes it drew.
int paintSparkles(QPainter& painter, const DesktopPetEntranceAnimationVisual& visual,
                  double elapsed, const QSizeF& content);
} // namespace DesktopPetEntrancePainter

} // namespace olvu
