#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <optional>

namespace olvu {

// Encoding of decoded images for storage and export, and sniffing the type of image bytes.
// Pure functions; any thread. None of them logs: callers fall back (HEIC, then PNG, then the
// bytes as copied).
namespace RasterImageEncoding {
inline constexpr double kCaptureHeicQuality = 0.85;
// Pixels up to which HEIC is written. libheif encodes a picture whole, and x265 holds about
// 20 bytes a pixel while it does (about 500 MB here, 1.2 GB for a 48-megapixel photo).
inline constexpr qint64 kMaxHeicPixels = 25'000'000;
// x265's speed preset for HEIC.
inline constexpr char kHeicEncoderPreset[] = "medium";

// HEIC through libheif (HEVC); quality from 0 to 1. Keeps alpha. Nothing above
// `kMaxHeicPixels`.
std::optional<QByteArray> heicData(const QImage& image, double quality);
// PNG with the image's alpha and resolution. With `maxBytes`, nothing once the PNG grows past
// it: the writer stops there instead of finishing a file that is not wanted. An encoding given
// `cancelled` stops as well once it is set or the app quits (`QuitSignal`).
std::optional<QByteArray> pngData(const QImage& image, std::optional<qint64> maxBytes = {},
                                  const std::atomic<bool>* cancelled = nullptr);
// Image bytes as PNG: a PNG as it is (a pixel bomb is never decoded to be written again),
// anything else decoded and encoded (stopping as `pngData` does). Nothing for bytes that are
// no image.
std::optional<QByteArray> pngOf(const QByteArray& imageBytes,
                                const std::atomic<bool>* cancelled = nullptr);
// PNG without alpha channel (transparent pixels come out over black), for screenshots.
std::optional<QByteArray> opaquePngData(const QImage& image);
// The MIME type of image bytes ("image/png", "image/heic", ...); nothing for empty bytes or
// bytes that are not an image.
std::optional<QString> contentType(const QByteArray& bytes);
} // namespace RasterImageEncoding

} // namespace olvu
