#pragma once

#include <QColor>

#include <algorithm>

namespace olvu {

// A colour drawn at `opacity` times its own alpha.
inline QColor stackColorAt(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
  return color;
}

} // namespace olvu
