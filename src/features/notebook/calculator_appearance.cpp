/*
 * Derives the notebook window's colours from the palette's hex texts and the scheme, and assembles
 * its glass background from them and the opacity code. Each hex text is passed to `hexColor` with
 * a built-in colour as its fallback.
 */
#include "features/notebook/calculator_appearance.h"

#include "features/notebook/calculator_glass_surface.h"
#include "model/hex_color.h"

namespace olvu {

QColor CalculatorAppearance::panelTintColor() const {
  return hexColor(panelTintHex, Qt::white);
}

QColor CalculatorAppearance::accentColor() const {
  return hexColor(accentHex, QColor(0x01, 0x80, 0xFF));
}

QColor CalculatorAppearance::primaryTextColor() const {
  return hexColor(foregroundHex, QColor(0x2F, 0x2A, 0x2F));
}

QColor CalculatorAppearance::resultColor() const {
  return scheme == ColorScheme::Dark ? QColor::fromRgbF(0.50f, 0.86f, 0.58f)
                                     : QColor::fromRgbF(0.19f, 0.69f, 0.31f);
}

// Opaque white in the light scheme, white at 76 % in the dark one.
QColor CalculatorAppearance::borderColor() const {
  if (scheme == ColorScheme::Light) return Qt::white;
  QColor white = Qt::white;
  white.setAlphaF(0.76f);
  return white;
}

// Despite its name, `panelOpacity` grows with transparency, so it is normalized as such, and the
// surface then yields both the tint and material opacities. The overlay is left fully transparent.
QuickPasteGlassPanelBackground CalculatorAppearance::background() const {
  const auto surface = CalculatorGlassSurface::forTransparency(
      CalculatorGlassSurface::normalizedTransparency(double(panelOpacity)));
  QuickPasteGlassPanelBackground background;
  background.cornerRadius = CalculatorGlassSurface::kCornerRadius;
  background.tintColor = panelTintColor();
  background.tintOpacity = surface.tintOpacity;
  background.materialOpacity = surface.materialOpacity;
  background.strokeColor = borderColor();
  background.surfaceOverlayColor = Qt::transparent;
  background.surfaceOverlayOpacity = 0;
  return background;
}

} // namespace olvu
