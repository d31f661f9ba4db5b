/*
 * Turns a sprite's grid size and a scale into sizes and rectangles in points. Panel size and hit
 * area both build on the same border of 6 pixel units, so they must change together.
 */
#include "features/pet/desktop_pet_geometry.h"

#include <algorithm>
#include <cmath>

namespace olvu {

DesktopPetSpriteMetrics DesktopPetSpriteMetrics::of(const DesktopPetSpriteFrame& frame, double p) {
  const double w = frame.width * p;
  const double h = frame.height * p;
  DesktopPetSpriteMetrics metrics;
  metrics.contentSize = QSizeF(w + 12 * p, h + 12 * p);
  metrics.bodyRect = QRectF(6 * p + 0.12 * w, 6 * p + 0.12 * h + frame.bodyOffsetY * p, 0.76 * w,
                            0.76 * h * frame.bodyScaleY);
  return metrics;
}

namespace DesktopPetGeometry {

namespace {
double atLeast40(double value) {
  // The finite check comes first because std::max with a NaN as its first argument would return
  // the NaN.
  return std::isfinite(value) ? std::max(value, 40.0) : 40.0;
}
} // namespace

double pixelSize(double scale) {
  return std::max(scale, 2.0);
}

QSizeF panelSize(const DesktopPetSpriteFrame& frame, double scale) {
  const double s = pixelSize(scale);
  return {atLeast40(s * frame.width + 12 * s), atLeast40(s * frame.height + 12 * s)};
}

QSizeF perchOverlaySize(double attachedWidth) {
  // Only as high as the paws' upper halves: a taller window would stand over the panel's top
  // edge as an invisible strip catching clicks.
  const double height = 0.07 * attachedWidth + 2;
  // A panel 400 points wide gets an overlay of 424 by 30.
  return {atLeast40(attachedWidth + 24), std::isfinite(height) ? std::max(height, 2.0) : 40.0};
}

QRectF interactiveRect(const DesktopPetSpriteFrame& frame, double p) {
  const DesktopPetSpriteMetrics metrics = DesktopPetSpriteMetrics::of(frame, p);
  // At pixel size 2 the margin is 6, not 4; above 3 it grows with the sprite. The intersection
  // then trims it to the content.
  const double g = std::max(2 * p, 6.0);
  return metrics.bodyRect.adjusted(-g, -g, g, g)
      .intersected(QRectF(QPointF(0, 0), metrics.contentSize));
}

} // namespace DesktopPetGeometry

} // namespace olvu
