#include "capture/raster_image_encoding.h"

#include "capture/image_decoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace olvu::RasterImageEncoding {
namespace {

struct HeifContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HeifImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct HeifEncoderDeleter {
  void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};

heif_error appendToByteArray(heif_context*, const void* data, size_t size, void* userdata) {
  static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

std::optional<QByteArray> encodeWithQt(const QImage& image, const char* format, int quality = -1) {
  if (image.isNull()) return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) return std::nullopt;
  return bytes;
}

} // namespace

std::optional<QByteArray> heicData(const QImage& source, double quality) {
  if (source.isNull() || !heif_have_encoder_for_format(heif_compression_HEVC)) return std::nullopt;
  const bool alpha = source.hasAlphaChannel();
  const QImage image =
      source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  std::unique_ptr<heif_context, HeifContextDeleter> context(heif_context_alloc());
  heif_image* rawImage = nullptr;
  if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                        &rawImage)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  std::unique_ptr<heif_image, HeifImageDeleter> heifImage(rawImage);
  if (heif_image_add_plane(heifImage.get(), heif_channel_interleaved, image.width(), image.height(),
                           8)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
  const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(plane + qsizetype(y) * stride, image.constScanLine(y), rowBytes);
  }
  heif_encoder* rawEncoder = nullptr;
  if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  std::unique_ptr<heif_encoder, HeifEncoderDeleter> encoder(rawEncoder);
  heif_encoder_set_lossy_quality(encoder.get(),
                                 int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
  if (heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  QByteArray bytes;
  heif_writer writer{1, appendToByteArray};
  if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok || bytes.isEmpty()) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<QByteArray> pngData(const QImage& image) {
  return encodeWithQt(image, "PNG");
}

std::optional<QByteArray> opaquePngData(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  if (!image.hasAlphaChannel()) return pngData(image);
  // Drawn without a background into an image without alpha: what was transparent is black.
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::black);
  opaque.setDotsPerMeterX(image.dotsPerMeterX());
  opaque.setDotsPerMeterY(image.dotsPerMeterY());
  {
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
  }
  return pngData(opaque);
}

std::optional<QString> contentType(const QByteArray& bytes) {
  if (bytes.isEmpty()) return std::nullopt;
  if (ImageDecoding::isHeif(bytes)) {
    const char* mime = heif_get_file_mime_type(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                               int(std::min<qsizetype>(bytes.size(), 64)));
    return mime && *mime ? std::optional<QString>(QString::fromLatin1(mime)) : std::nullopt;
  }
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray format = QImageReader::imageFormat(&buffer);
  if (format.isEmpty()) return std::nullopt;
  if (format == "jpg" || format == "jpeg") return QStringLiteral("image/jpeg");
  if (format == "svg") return QStringLiteral("image/svg+xml");
  return QStringLiteral("image/") + QString::fromLatin1(format);
}

} // namespace olvu::RasterImageEncoding
