#pragma once

namespace olvu {

// What the user's transparency and tint settings of the current scheme make of the panel's
// glass background. `panelOpacity` is the stored transparency (0 opaque, 1 translucent,
// 100 transparent; any integer is accepted), `tintStrength` the tint in tenths (0...10).
struct QuickPastePanelGlassValues {
  double tintOpacity = 0;
  double materialOpacity = 0;
  double overlayOpacityScale = 0;
  double nativeGlassTintOpacity = 0;

  static QuickPastePanelGlassValues forSettings(int panelOpacity, int tintStrength,
                                                bool usesDarkPanelTheme);
};

} // namespace olvu
