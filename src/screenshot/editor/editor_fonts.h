#pragma once

#include <QFont>

#include <algorithm>
#include <cmath>

namespace olvu::EditorFonts {

// The editor's fonts, sized in its points (one point is one logical pixel): texts in a CJK
// face, codes and measures in a monospaced one, emoji in colour.
inline QFont sized(QFont font, double size, QFont::Weight weight) {
  font.setPixelSize(std::max(1, int(std::lround(size))));
  font.setWeight(weight);
  return font;
}

inline QFont text(double size, QFont::Weight weight = QFont::Normal) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setStyleHint(QFont::SansSerif);
  return sized(font, size, weight);
}

inline QFont mono(double size, QFont::Weight weight = QFont::DemiBold) {
  QFont font(QStringLiteral("Noto Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  return sized(font, size, weight);
}

inline QFont emoji(double size) {
  QFont font(QStringLiteral("Noto Color Emoji"));
  return sized(font, size, QFont::Normal);
}

} // namespace olvu::EditorFonts
