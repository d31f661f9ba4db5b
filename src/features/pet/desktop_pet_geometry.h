#pragma once

#include "features/pet/desktop_pet_sprite_frame.h"

#include <QRectF>
#include <QSizeF>

namespace olvu {

// The sprite geometry every pet view lines up with, in points, origin top left, y down.
struct DesktopPetSpriteMetrics {
  QSizeF contentSize; // the sprite grid plus 6 pixel units on every side
  QRectF bodyRect;
  static DesktopPetSpriteMetrics of(const DesktopPetSpriteFrame& frame, double pixelSize);
};

namespace DesktopPetGeometry {
// The pixel size of a scale setting: never below 2.
double pixelSize(double scale);
// A pet panel's size for a frame: the content size, non-finite dimensions 40, each at least 40.
QSizeF panelSize(const DesktopPetSpriteFrame& frame, double scale);
// The perch overlay's size for the attached panel's width: 24 points wider, as high as the
// paws (0.07 × width + 2).
QSizeF perchOverlaySize(double attachedWidth);
// Where pointer events count as hitting the pet: the body grown by max(2p, 6), within the
// content.
QRectF interactiveRect(const DesktopPetSpriteFrame& frame, double pixelSize);
} // namespace DesktopPetGeometry

} // namespace olvu
