#include "capture/image_decoding.h"

#include "platform/system_log.h"

#include <QBuffer>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace olvu::ImageDecoding {
namespace {

// Megabytes Qt may allocate for one decoded image: the pixel cap at 4 bytes a pixel, plus room.
constexpr int kQtAllocationLimitMB = 256;

void logRefused(const QSize& size, qint64 cap) {
  SystemLog::warning(QStringLiteral("capture"),
                     QStringLiteral("Image of %1x%2 pixels not decoded: more than %3 pixels")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(cap));
}

// The size to decode to, for an image of `size`, within both limits.
QSize targetSize(const QSize& size, const ImageDecodeOptions& options) {
  QSize target = size;
  if (options.maxPixelSize > 0 &&
      (target.width() > options.maxPixelSize || target.height() > options.maxPixelSize)) {
    target = target.scaled(options.maxPixelSize, options.maxPixelSize, Qt::KeepAspectRatio);
  }
  const qint64 pixels = qint64(target.width()) * target.height();
  if (pixels > options.maxPixels) {
    const double factor = std::sqrt(double(options.maxPixels) / double(pixels));
    target = QSize(std::max(1, int(target.width() * factor)),
                   std::max(1, int(target.height() * factor)));
  }
  return target.expandedTo(QSize(1, 1));
}

QImage fitted(const QImage& image, const ImageDecodeOptions& options) {
  if (image.isNull()) return image;
  const QSize target = targetSize(image.size(), options);
  if (target == image.size()) return image;
  return image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> decodeWithQt(const QByteArray& bytes, const ImageDecodeOptions& options) {
  QImageReader::setAllocationLimit(kQtAllocationLimitMB);
  QByteArray data = bytes; // shared, not copied
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid()) {
    const QSize target = targetSize(size, options);
    const bool tooLarge = qint64(size.width()) * size.height() > options.maxPixels;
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

struct HeifContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HeifHandleDeleter {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct HeifImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};

std::optional<QImage> decodeWithLibheif(const QByteArray& bytes,
                                        const ImageDecodeOptions& options) {
  std::unique_ptr<heif_context, HeifContextDeleter> context(heif_context_alloc());
  if (!context) return std::nullopt;
  heif_context_set_maximum_image_size_limit(context.get(), 1 << 16);
  if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                 size_t(bytes.size()), nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* rawHandle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
    return std::nullopt;
  }
  std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle(rawHandle);
  const QSize size(heif_image_handle_get_width(handle.get()),
                   heif_image_handle_get_height(handle.get()));
  if (qint64(size.width()) * size.height() > options.maxPixels) {
    logRefused(size, options.maxPixels); // libheif cannot scale while decoding
    return std::nullopt;
  }
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
  heif_image* rawImage = nullptr;
  if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  std::unique_ptr<heif_image, HeifImageDeleter> image(rawImage);
  int stride = 0;
  const uint8_t* plane =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (!plane || width <= 0 || height <= 0) return std::nullopt;
  QImage result(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (result.isNull()) return std::nullopt;
  const qsizetype rowBytes = qsizetype(width) * (alpha ? 4 : 3);
  for (int y = 0; y < height; ++y) {
    std::memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(rowBytes));
  }
  return fitted(result, options);
}

} // namespace

bool isHeif(const QByteArray& bytes) {
  if (bytes.size() < 12) return false;
  const heif_filetype_result result =
      heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()),
                          int(std::min<qsizetype>(bytes.size(), 64)));
  return result == heif_filetype_yes_supported;
}

std::optional<QImage> decode(const QByteArray& bytes, const ImageDecodeOptions& options) {
  if (bytes.isEmpty()) return std::nullopt;
  if (isHeif(bytes)) return decodeWithLibheif(bytes, options);
  return decodeWithQt(bytes, options);
}

} // namespace olvu::ImageDecoding
