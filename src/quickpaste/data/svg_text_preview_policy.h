#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace olvu {

// Whether a copied text is SVG markup that cards and the preview may show as a picture.
namespace QuickPasteSVGTextPreviewPolicy {

// Largest SVG text, in UTF-8 bytes, that is rendered.
inline constexpr qsizetype kMaxSvgBytes = 2 * 1024 * 1024;

// The markup from its root element on: leading XML declarations, comments and doctypes
// removed; none when one is unterminated or nothing is left.
std::optional<QString> normalizedSVGCandidate(const QString& text);

bool canRenderAsImage(const QString& text);

// The rendered picture, or none when the text does not qualify or does not decode to an
// image of positive size.
std::optional<QImage> previewImage(const QString& text);

} // namespace QuickPasteSVGTextPreviewPolicy
} // namespace olvu
