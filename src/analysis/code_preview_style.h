#pragma once

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextOption>

namespace olvu {

// How code is set in cards and previews: the monospaced system font at 16 px, regular weight,
// 1.5 px added between lines, lines wrapped at word boundaries (a word longer than the line is
// broken). Highlighted code carries the font and the spacing on every character format
// (QTextFormat::LineHeight with LineHeightType LineDistanceHeight), so a view lays the text
// out from the ranges and `textOption()` alone.
namespace CodePreviewStyle {

inline constexpr int kFontPixelSize = 16;
inline constexpr qreal kExtraLineSpacing = 1.5;

QFont font();
QTextOption textOption();
// The character format of a run in `color`.
QTextCharFormat characterFormat(const QColor& color);

} // namespace CodePreviewStyle
} // namespace olvu
