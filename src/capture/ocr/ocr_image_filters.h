#pragma once

#include <QImage>

#include <optional>

namespace olvu {

// Pre-processing that helps the recogniser with faint, low-contrast or coloured text. All
// filters return 8-bit grey images; they read the input as it would be shown, with
// transparent parts over white.

enum class OCRColorChannel { Red, Green };

// Grey, contrast 1.35, brightness +0.05, then luminance sharpening 0.5.
QImage enhancedImage(const QImage& image);
// Grey, contrast 1.9, brightness +0.08: near-binary text on a light ground.
QImage thresholdedImage(const QImage& image);
// Every channel copies the chosen channel, then contrast 1.8, brightness +0.05 (red) or
// -0.05 (green), then luminance sharpening 0.7. Coloured text on a coloured ground often
// separates in one channel.
QImage emphasizedColorChannelImage(const QImage& image, OCRColorChannel channel);

// The image scaled by `factor` with smooth interpolation; the new size is each side times
// the factor, truncated. Nothing for an empty result.
std::optional<QImage> scaledImage(const QImage& image, double factor);

// The image as 32-bit RGB with transparent parts flattened onto white.
QImage opaqueRgbImage(const QImage& image);

} // namespace olvu
