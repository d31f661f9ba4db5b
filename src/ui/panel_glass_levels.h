#pragma once

namespace olvu {

// How much glass a panel surface shows for a panel transparency t (0 opaque ... 1 fully
// transparent): the tint fades out with t, the frosted material stays at least 38% until the
// surface is fully transparent, and the sheen follows the tint. A t outside 0...1 (or not a
// number) is taken as the nearest end (0 for not a number).
struct PanelGlassLevels {
  double tintOpacity = 0;
  double materialOpacity = 0;
  double overlayOpacityScale = 0;
  double highlightOpacityScale = 0;

  static PanelGlassLevels forTransparency(double normalizedTransparency);
};

} // namespace olvu
