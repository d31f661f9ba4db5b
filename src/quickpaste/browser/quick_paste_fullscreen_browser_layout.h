#pragma once

namespace olvu {

// The full-screen browser's geometry and glass, as pure numbers.
namespace QuickPasteFullscreenBrowserLayout {

inline constexpr double kCardWidth = 200;
inline constexpr double kCardSpacing = 14; // between rows
inline constexpr double kMinimumGap = 14;  // between columns and at the sides

struct Grid {
  int columns = 1;
  double gap = kMinimumGap; // shared by the gaps between columns and the two side margins
};

// The columns that fit `width`: never less than one card and its two margins wide.
Grid grid(double width, double cardWidth = kCardWidth, double minimumGap = kMinimumGap);

// How the glass is drawn for the palette's panel opacity setting (0...100).
struct Glass {
  double tintOpacity = 0.78;
  double materialOpacity = 1;
  double overlayOpacityScale = 1; // also the highlight's scale
  // Opaque enough that only the tint shows: one solid fill.
  bool isSolid() const { return materialOpacity >= 0.999 && tintOpacity >= 0.779; }
};
Glass glass(double panelOpacitySetting);

} // namespace QuickPasteFullscreenBrowserLayout
} // namespace olvu
