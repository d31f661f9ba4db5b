#include "capture/raster_image_encoding.h"

#include "capture/heif_handles.h"
#include "capture/image_decoding.h"
#include "capture/image_format_sniffing.h"
#include "capture/png_writer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace olvu::RasterImageEncoding {
namespace {

// Rows converted at a time when an image is copied into libheif's plane, so no second
// full-size copy of the image is made.
constexpr int kBandRows = 256;

heif_error appendToByteArray(heif_context*, const void* data, size_t size, void* userdata) {
  static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

} // namespace

std::optional<QByteArray> heicData(const QImage& image, double quality) {
  if (image.isNull() || qint64(image.width()) * image.height() > kMaxHeicPixels ||
      HeifLibrary::get() == nullptr || !libheif().have_encoder_for_format(heif_compression_HEVC)) {
    return std::nullopt;
  }
  const bool alpha = image.hasAlphaChannel();
  const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
  HeifContextPtr context(libheif().context_alloc());
  heif_image* rawImage = nullptr;
  if (libheif()
          .image_create(image.width(), image.height(), heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                        &rawImage)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  HeifImagePtr heifImage(rawImage);
  if (libheif()
          .image_add_plane(heifImage.get(), heif_channel_interleaved, image.width(), image.height(),
                           8)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  int stride = 0;
  uint8_t* plane = libheif().image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
  const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
  // Rows already in libheif's layout are copied as they are; others one band at a time.
  const bool sameLayout = image.format() == format;
  for (int top = 0; top < image.height(); top += kBandRows) {
    const int rows = std::min(kBandRows, image.height() - top);
    const QImage band =
        sameLayout ? QImage() : image.copy(0, top, image.width(), rows).convertToFormat(format);
    for (int y = 0; y < rows; ++y) {
      const uchar* row = sameLayout ? image.constScanLine(top + y) : band.constScanLine(y);
      std::memcpy(plane + qsizetype(top + y) * stride, row, rowBytes);
    }
  }
  heif_encoder* rawEncoder = nullptr;
  if (libheif()
          .context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  HeifEncoderPtr encoder(rawEncoder);
  libheif().encoder_set_lossy_quality(encoder.get(),
                                      int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
  // libheif hands x265 its "slow" preset, which spends twice the processor time of x265's own
  // default for a file a fraction of a percent smaller: a grainy 2400x2000 picture took 18 s
  // of CPU (over two minutes beside busy loops) instead of 8.
  libheif().encoder_set_parameter_string(encoder.get(), "preset", kHeicEncoderPreset);
  if (libheif()
          .context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  QByteArray bytes;
  heif_writer writer{1, appendToByteArray};
  if (libheif().context_write(context.get(), &writer, &bytes).code != heif_error_Ok ||
      bytes.isEmpty()) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<QByteArray> pngData(const QImage& image, std::optional<qint64> maxBytes,
                                  const std::atomic<bool>* cancelled) {
  return PngWriter::encode(image, maxBytes.value_or(std::numeric_limits<qint64>::max()), cancelled);
}

std::optional<QByteArray> pngOf(const QByteArray& imageBytes, const std::atomic<bool>* cancelled) {
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  if (imageBytes.startsWith(signature) && ImageDecoding::announcedSize(imageBytes))
    return imageBytes;
  const std::optional<QImage> image = ImageDecoding::decode(imageBytes);
  return image ? pngData(*image, std::nullopt, cancelled) : std::nullopt;
}

std::optional<QByteArray> opaquePngData(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  if (!image.hasAlphaChannel()) return pngData(image);
  // Drawn without a background into an image without alpha: what was transparent is black.
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::black);
  opaque.setDotsPerMeterX(image.dotsPerMeterX());
  opaque.setDotsPerMeterY(image.dotsPerMeterY());
  // Same pixel density, so the whole image lands on the whole canvas.
  opaque.setDevicePixelRatio(image.devicePixelRatio());
  {
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
  }
  return pngData(opaque);
}

std::optional<QString> contentType(const QByteArray& bytes) {
  if (bytes.isEmpty()) return std::nullopt;
  if (ImageDecoding::isHeif(bytes)) {
    const char* mime =
        libheif().get_file_mime_type(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     int(std::min<qsizetype>(bytes.size(), 64)));
    return mime && *mime ? std::optional<QString>(QString::fromLatin1(mime)) : std::nullopt;
  }
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray format = ImageFormatSniffing::readerFormatOf(buffer).value_or(QByteArray());
  if (format.isEmpty()) return std::nullopt;
  if (format == "jpeg") return QStringLiteral("image/jpeg");
  if (format == "svg") return QStringLiteral("image/svg+xml");
  return QStringLiteral("image/") + QString::fromLatin1(format);
}

} // namespace olvu::RasterImageEncoding
