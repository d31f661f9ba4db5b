#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace olvu {

struct ImageDecodeOptions {
  // Images whose header announces more pixels are decoded scaled down while decoding (Qt's
  // JPEG and PNG readers, and HEIC from its planes or its thumbnail), else refused with a log
  // line; never decoded whole.
  qint64 maxPixels = 50'000'000;
  // When above zero, the result's longest side is at most this (never enlarged).
  int maxPixelSize = 0;
};

// The one decoder of image bytes in Olvu: PNG, JPEG, GIF, WebP, BMP and TIFF through Qt, HEIC
// and HEIF through libheif. The orientation an image carries (EXIF, HEIF transforms) is
// applied. Qt's allocation limit stays on as a second guard. Any thread.
namespace ImageDecoding {
std::optional<QImage> decode(const QByteArray& bytes, const ImageDecodeOptions& options = {});
// Decodes a file as it is read, so a large file is never held in memory whole. Regular files
// only: a FIFO or a device handed over as an image never blocks the reader.
std::optional<QImage> decodeFile(const QString& path, const ImageDecodeOptions& options = {});
// The size the image's header announces (as stored, before its orientation is applied), read
// without decoding any pixel; nothing for bytes that are no image the decoder reads.
std::optional<QSize> announcedSize(const QByteArray& bytes);
bool isHeif(const QByteArray& bytes);

// The size an image of `size` is decoded to under `options`: scaled to fit both limits,
// aspect kept, never enlarged.
QSize targetSize(const QSize& size, const ImageDecodeOptions& options);
// The system-log line of an image left undecoded because of its size.
void logRefused(const QSize& size, qint64 limit);
} // namespace ImageDecoding

} // namespace olvu
