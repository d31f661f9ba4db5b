#pragma once

#include <QColor>
#include <array>

namespace olvu {

// The guide's colours for one scheme, built anew wherever the guide paints.
struct FirstLaunchOnboardingPalette {
  bool prefersDarkSurfaces = false;
  std::array<QColor, 3> backgroundColors;
  QColor gridLineColor;
  std::array<QColor, 3> backgroundHighlightColors;
  QColor headerIconFill;
  QColor headerIconStroke;
  QColor primaryText;
  QColor secondaryText;
  QColor tertiaryText;
  QColor cardFill;
  QColor cardStroke;
  QColor iconFill;
  QColor progressInactiveFill;
  QColor footerFill;
  QColor footerTopStroke;
  double cardShadowOpacity = 0;

  static FirstLaunchOnboardingPalette make(bool dark);
};

} // namespace olvu
