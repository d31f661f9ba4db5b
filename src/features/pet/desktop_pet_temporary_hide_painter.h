#pragma once

#include "features/pet/desktop_pet_sprite_painter.h"
#include "features/pet/desktop_pet_temporary_hide_animation.h"

#include <QSizeF>

class QPainter;

namespace olvu {

// Draws one frame of the temporary hide in place of the ordinary pet: the pet sinking into a
// flat black hole low in the content, the small round hand that waves from it, and the hole on
// top. Soft edges come from gradients, never from blurring per frame. Origin: the content's
// top left.
namespace DesktopPetTemporaryHidePainter {
void paint(QPainter& painter, const DesktopPetTemporaryHideAnimationVisual& visual,
           const QSizeF& content, const DesktopPetSpritePainter& pet);
// The hole's centre in the content.
QPointF holeCentre(const QSizeF& content);
} // namespace DesktopPetTemporaryHidePainter

} // namespace olvu
