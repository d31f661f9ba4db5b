#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace olvu {

struct ImageDecodeOptions {
  // Images whose header announces more pixels are decoded scaled down when the format can do
  // that while decoding, else refused with a log line; never decoded whole.
  qint64 maxPixels = 50'000'000;
  // When above zero, the result's longest side is at most this (never enlarged).
  int maxPixelSize = 0;
};

// The one decoder of image bytes in Olvu: PNG, JPEG, GIF, WebP, BMP and TIFF through Qt, HEIC
// and HEIF through libheif. The orientation an image carries (EXIF, HEIF transforms) is
// applied. Qt's allocation limit stays on as a second guard. Any thread.
namespace ImageDecoding {
std::optional<QImage> decode(const QByteArray& bytes, const ImageDecodeOptions& options = {});
bool isHeif(const QByteArray& bytes);
} // namespace ImageDecoding

} // namespace olvu
