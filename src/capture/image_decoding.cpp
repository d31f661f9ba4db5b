/*
 * Decodes image bytes or a file within the caller's limits, through libheif for HEIF and through
 * Qt for the rest. isHeif decides from the opening bytes, and decodeWithQt settles the format
 * before it reads anything else. Both ways take their size from targetSize, so the limits mean the
 * same in each.
 */
#include "capture/image_decoding.h"

#include "capture/heif_decoding.h"
#include "capture/heif_library.h"
#include "capture/image_format_sniffing.h"
#include "foundation/regular_file.h"
#include "platform/system_log.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace olvu::ImageDecoding {
namespace {

// Megabytes Qt may allocate for one decoded image: the pixel cap at 4 bytes a pixel, plus room.
constexpr int kQtAllocationLimitMB = 256;
// Bytes that tell a HEIF file from others.
constexpr qsizetype kHeifSniffBytes = 64;

QImage fitted(const QImage& image, const ImageDecodeOptions& options) {
  if (image.isNull()) return image;
  const QSize target = targetSize(image.size(), options);
  if (target == image.size()) return image;
  return image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> decodeWithQt(QIODevice& device, const ImageDecodeOptions& options) {
  // A process-wide setting of Qt's, not one of this reader.
  QImageReader::setAllocationLimit(kQtAllocationLimitMB);
  QImageReader reader(&device);
  if (!ImageFormatSniffing::chooseFormat(reader, device)) return std::nullopt;
  reader.setAutoTransform(true);
  // This is the stored size, before read() applies the orientation. The limits treat both sides
  // alike, so a quarter turn keeps the result within them.
  const QSize size = reader.size();
  if (size.isValid()) {
    const QSize target = targetSize(size, options);
    const bool tooLarge = qint64(size.width()) * size.height() > options.maxPixels;
    // A reader that cannot scale while decoding may still read the whole image if it is within
    // maxPixels; fitted() then shrinks it.
    if (target != size && reader.supportsOption(QImageIOHandler::ScaledSize)) {
      reader.setScaledSize(target);
    } else if (tooLarge) {
      logRefused(size, options.maxPixels);
      return std::nullopt;
    }
  }
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return fitted(image, options);
}

} // namespace

QSize targetSize(const QSize& size, const ImageDecodeOptions& options) {
  QSize target = size;
  if (options.maxPixelSize > 0 &&
      (target.width() > options.maxPixelSize || target.height() > options.maxPixelSize)) {
    target = target.scaled(options.maxPixelSize, options.maxPixelSize, Qt::KeepAspectRatio);
  }
  const qint64 pixels = qint64(target.width()) * target.height();
  if (pixels > options.maxPixels) {
    // The square root spreads the reduction over both sides: 10000x10000 under a cap of 50,000,000
    // gives 0.7071 and 7071x7071, and rounding down keeps it below the cap.
    const double factor = std::sqrt(double(options.maxPixels) / double(pixels));
    target = QSize(std::max(1, int(target.width() * factor)),
                   std::max(1, int(target.height() * factor)));
  }
  // Fitting a thin strip can round a side to zero: 10000x1 held to 1000 gives 1000x0, raised here
  // to 1000x1.
  return target.expandedTo(QSize(1, 1));
}

void logRefused(const QSize& size, qint64 limit) {
  SystemLog::warning(QStringLiteral("capture"),
                     QStringLiteral("Image of %1x%2 pixels not decoded: more than %3")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(limit));
}

bool isHeif(const QByteArray& bytes) {
  // The box length, "ftyp" and the main brand take four bytes each.
  if (bytes.size() < 12) return false;
  // Every HEIF file opens with its "ftyp" box: other images leave libheif unopened.
  if (bytes.mid(4, 4) != "ftyp" || HeifLibrary::get() == nullptr) return false;
  const heif_filetype_result result =
      libheif().check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               int(std::min(bytes.size(), kHeifSniffBytes)));
  // A HEIF kind libheif knows but cannot decode counts as no, so it goes on to Qt's readers.
  return result == heif_filetype_yes_supported;
}

std::optional<QSize> announcedSize(const QByteArray& bytes) {
  if (bytes.isEmpty()) return std::nullopt;
  if (isHeif(bytes)) return HeifDecoding::announcedSize(bytes);
  QByteArray data = bytes; // shared, not copied
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!ImageFormatSniffing::chooseFormat(reader, buffer)) return std::nullopt;
  const QSize size = reader.size();
  return size.isValid() && !size.isEmpty() ? std::optional(size) : std::nullopt;
}

std::optional<QImage> decode(const QByteArray& bytes, const ImageDecodeOptions& options) {
  if (bytes.isEmpty()) return std::nullopt;
  if (isHeif(bytes)) return HeifDecoding::decode(bytes, options);
  QByteArray data = bytes; // shared, not copied
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return decodeWithQt(buffer, options);
}

std::optional<QImage> decodeFile(const QString& path, const ImageDecodeOptions& options) {
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return std::nullopt;
  QFile file;
  // On success the QFile closes the descriptor; on failure it is still ours to close.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  // Peeking leaves the position unmoved, so either decoder starts at the first byte.
  if (isHeif(file.peek(kHeifSniffBytes))) return HeifDecoding::decode(file, options);
  return decodeWithQt(file, options);
}

} // namespace olvu::ImageDecoding
