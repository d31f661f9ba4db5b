#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "features/pet/decorations/desktop_pet_floating_emoji_effect.h"
#include "features/pet/desktop_pet_geometry.h"

#include <QFont>
#include <QPointF>

class QPainter;

namespace olvu {

// The colour emoji font at a size in points (pet geometry is in points).
QFont desktopPetEmojiFont(double size);
// Draws `text` in the emoji font centred at the painter's origin.
void drawDesktopPetEmoji(QPainter& painter, const QString& text, double size);

// One decoration over the sprite. The painter's origin is the content's top left.
namespace DesktopPetEmojiDecorationOverlay {
// Body width × 0.24 × multiplier for the head group, × 0.2 otherwise.
double fontSize(const DesktopPetEmojiDecorationVisual& decoration,
                const DesktopPetSpriteMetrics& metrics);
// The emoji's centre.
QPointF resolvedPosition(const DesktopPetEmojiDecorationVisual& decoration,
                         const DesktopPetSpriteMetrics& metrics, double fontSize);
// Nothing for crying (the eyes show it) and for face masks (the sprite paints those).
bool drawsOverlay(const DesktopPetEmojiDecorationVisual& decoration);
void paint(QPainter& painter, const DesktopPetEmojiDecorationVisual& decoration,
           const DesktopPetSpriteFrame& frame, double pixelSize);
} // namespace DesktopPetEmojiDecorationOverlay

// A floating emoji shower: a pure function of the effect and the time since it started, in a
// layer behind the sprite and one in front of it.
namespace DesktopPetFloatingEmojiOverlay {
enum class Layer { BehindPet, FrontPet };
// Fades in over 0.35 s and out over the last 0.85 s.
double fade(double elapsed, double duration);
struct ParticleDrawing {
  int id = 0;
  QPointF centre;
  double size = 0; // points, before the layer's scale
  double opacity = 0;
  double scale = 1;
  double tiltDegrees = 0;
};
// The layer's visible particles at `elapsed` seconds, in the effect's order.
QList<ParticleDrawing> layout(const DesktopPetFloatingEmojiEffect& effect,
                              const DesktopPetSpriteFrame& frame, double pixelSize, Layer layer,
                              double elapsed);
void paint(QPainter& painter, const DesktopPetFloatingEmojiEffect& effect,
           const DesktopPetSpriteFrame& frame, double pixelSize, Layer layer, double elapsed);
} // namespace DesktopPetFloatingEmojiOverlay

} // namespace olvu
