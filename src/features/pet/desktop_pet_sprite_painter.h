#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "features/pet/desktop_pet_sprite_frame.h"
#include "model/desktop_pet_placement.h"

#include <QPointF>
#include <QSizeF>

class QPainter;
class QPainterPath;

namespace olvu {

// Paints one frame of the pet with paths: the tinted body, the eyes, mouth and accessory in
// white, leaning in from a screen edge while it peeks. The painter's origin is the top left
// of the content (DesktopPetSpriteMetrics::contentSize); nothing else is touched.
struct DesktopPetSpritePainter {
  DesktopPetSpriteFrame frame;
  double pixelSize = 4;
  DesktopPetAppearance appearance;
  QSizeF gazeOffset{0, 0}; // pixel units
  DesktopPetDockEdge peekEdge = DesktopPetDockEdge::None;
  // An emoji worn on the face, clipped to the body.
  std::optional<DesktopPetEmojiDecorationVisual> faceMaskDecoration;

  void paint(QPainter& painter) const;
  bool operator==(const DesktopPetSpritePainter&) const = default;

  // The flat-topped eye of the speechless and angry looks, closed, symmetric about centerX.
  static QPainterPath speechlessSweatEyePath(double centerX, double eyeY, double eyeWidth,
                                             int segments = 16);
};

} // namespace olvu
