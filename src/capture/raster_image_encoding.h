#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace olvu {

// Encoding of decoded images for storage and export, and sniffing the type of image bytes.
// Pure functions; any thread. None of them logs: callers fall back (HEIC, then PNG, then the
// bytes as copied).
namespace RasterImageEncoding {
inline constexpr double kCaptureHeicQuality = 0.85;

// HEIC through libheif (HEVC); quality from 0 to 1. Keeps alpha.
std::optional<QByteArray> heicData(const QImage& image, double quality);
// PNG with the image's alpha and resolution.
std::optional<QByteArray> pngData(const QImage& image);
// PNG without alpha channel (transparent pixels come out over black), for screenshots.
std::optional<QByteArray> opaquePngData(const QImage& image);
// The MIME type of image bytes ("image/png", "image/heic", ...); nothing for empty bytes or
// bytes that are not an image.
std::optional<QString> contentType(const QByteArray& bytes);
} // namespace RasterImageEncoding

} // namespace olvu
