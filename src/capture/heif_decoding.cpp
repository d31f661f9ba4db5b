/*
 * Turns a HEIF file, held in memory or read through a QIODevice, into a QImage no larger than the
 * caller's limits. Both decode overloads fill a context and hand it to decodeContext, which
 * compares the primary image's size with the target size. An image already within the limits is
 * converted whole, a smaller target is served from an embedded thumbnail if one is large enough,
 * and otherwise the Y'CbCr planes are sampled. A context has to come from newContext first,
 * because that is where the library is opened and found usable.
 */
#include "capture/heif_decoding.h"

#include "capture/heif_handles.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace olvu::HeifDecoding {
namespace {

// Sides libheif may accept from a file's header; the pixel cap and the plane budget below do
// the real limiting.
constexpr int kMaxSide = 1 << 16;
// Bytes the planes of one scaled decode may take: the allocation limit Qt's readers have.
constexpr qint64 kPlaneBudgetBytes = qint64(256) * 1024 * 1024;

// Every way into libheif starts here, and opens the library the first time.
HeifContextPtr newContext() {
  // libheif() dereferences what get() returns, so this test must precede the first libheif() call.
  // The functions below skip it: holding a context proves that the library opened.
  if (HeifLibrary::get() == nullptr) return nullptr;
  HeifContextPtr context(libheif().context_alloc());
  if (context) libheif().context_set_maximum_image_size_limit(context.get(), kMaxSide);
  return context;
}

// The context reads straight from the caller's buffer, so `bytes` must stay alive and unchanged
// until the context is gone, not just until this returns.
HeifContextPtr openBytes(const QByteArray& bytes) {
  HeifContextPtr context = newContext();
  if (!context || libheif()
                          .context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                 size_t(bytes.size()), nullptr)
                          .code != heif_error_Ok) {
    return nullptr;
  }
  return context;
}

// libheif's reader over a QIODevice: it reads the boxes it needs and then each image's data.
int64_t devicePosition(void* device) {
  return static_cast<QIODevice*>(device)->pos();
}
int deviceRead(void* data, size_t size, void* device) {
  // A short read counts as failure, since libheif asked for exactly `size` bytes and would
  // otherwise parse whatever the rest of its buffer held.
  return static_cast<QIODevice*>(device)->read(static_cast<char*>(data), qint64(size)) ==
                 qint64(size)
             ? 0
             : 1;
}
int deviceSeek(int64_t position, void* device) {
  return static_cast<QIODevice*>(device)->seek(position) ? 0 : 1;
}
// `size` is a length of the whole file that libheif wants available, not a count from the current
// position. The device is taken as complete, so the answer comes at once, without waiting.
heif_reader_grow_status deviceWaitForSize(int64_t size, void* device) {
  return size > static_cast<QIODevice*>(device)->size() ? heif_reader_grow_status_size_beyond_eof
                                                        : heif_reader_grow_status_size_reached;
}
// The leading 1 is the version of the reader interface, and the callbacks follow in the struct's
// order. Contexts get a pointer to this object, so it has static lifetime.
const heif_reader kDeviceReader{1, devicePosition, deviceRead, deviceSeek, deviceWaitForSize};

HeifHandlePtr primaryImage(heif_context* context) {
  heif_image_handle* handle = nullptr;
  if (libheif().context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
    return nullptr;
  return HeifHandlePtr(handle);
}

QSize sizeOf(const heif_image_handle* handle) {
  return {libheif().image_handle_get_width(handle), libheif().image_handle_get_height(handle)};
}

// The whole image as RGB(A), through libheif's own conversion. The QImage uses libheif's
// buffer and releases it with itself: no second full-size copy.
std::optional<QImage> decodeFullSize(const heif_image_handle* handle) {
  // This one flag picks both the libheif layout and the QImage format below. They must agree: RGB
  // takes 3 bytes a pixel, RGBA 4.
  const bool alpha = libheif().image_handle_has_alpha_channel(handle);
  heif_image* raw = nullptr;
  if (libheif()
          .decode_image(handle, &raw, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  HeifImagePtr image(raw);
  int stride = 0;
  const uint8_t* plane =
      libheif().image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int width = libheif().image_get_width(image.get(), heif_channel_interleaved);
  const int height = libheif().image_get_height(image.get(), heif_channel_interleaved);
  if (!plane || width <= 0 || height <= 0) return std::nullopt;
  // The stride is passed on because libheif may pad its rows; a width of 101 RGB pixels fills 303
  // bytes, but the next row can start later.
  QImage result(
      plane, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
      [](void* owned) { libheif().image_release(static_cast<heif_image*>(owned)); }, image.get());
  // A null QImage has not taken the buffer, so `image` must still own it here. Releasing it before
  // this test would leak the buffer, and not releasing it afterwards would free it twice.
  if (result.isNull()) return std::nullopt;
  image.release(); // now the QImage's
  return result;
}

// The file's own thumbnail, when it is at least `target` large.
std::optional<QImage> fromThumbnail(const heif_image_handle* handle, const QSize& target) {
  const int count = libheif().image_handle_get_number_of_thumbnails(handle);
  if (count <= 0) return std::nullopt;
  QList<heif_item_id> ids(count);
  libheif().image_handle_get_list_of_thumbnail_IDs(handle, ids.data(), count);
  // The first thumbnail that is large enough and decodes is taken, in the file's order. One that
  // fails is passed over, and with none left the caller falls back to the planes.
  for (const heif_item_id id : ids) {
    heif_image_handle* raw = nullptr;
    if (libheif().image_handle_get_thumbnail(handle, id, &raw).code != heif_error_Ok) continue;
    const HeifHandlePtr thumbnail(raw);
    const QSize size = sizeOf(thumbnail.get());
    // Both sides must reach the target so that nothing is enlarged: for 200x150, a 160x120
    // thumbnail is passed over and a 320x240 one is scaled down.
    if (size.width() < target.width() || size.height() < target.height()) continue;
    if (const auto image = decodeFullSize(thumbnail.get())) {
      return image->scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
  }
  return std::nullopt;
}

// One decoded plane, read as 8-bit samples whatever its depth.
struct Plane {
  // Borrowed from the heif_image, which must outlive this Plane.
  const uint8_t* data = nullptr;
  // Counted in bytes even when samples take two, which is why at() doubles x but not the stride.
  int stride = 0;
  int width = 0;
  int height = 0;
  int bits = 8;

  // Does no bounds check: x and y must lie within this plane's own width and height, which can be
  // smaller than the image's.
  int at(int x, int y) const {
    if (bits <= 8) return data[qsizetype(y) * stride + x];
    uint16_t sample = 0;
    std::memcpy(&sample, data + qsizetype(y) * stride + qsizetype(x) * 2, 2);
    // Drops the extra low bits: a 10-bit 1023 becomes 1023 >> 2 = 255, and 512 becomes 128.
    return sample >> (bits - 8);
  }
};

std::optional<Plane> planeOf(const heif_image* image, heif_channel channel) {
  if (!libheif().image_has_channel(image, channel)) return std::nullopt;
  Plane plane;
  plane.data = libheif().image_get_plane_readonly(image, channel, &plane.stride);
  plane.width = libheif().image_get_width(image, channel);
  plane.height = libheif().image_get_height(image, channel);
  // The range is the number of significant bits, such as 10, not the 16 they are stored in; the
  // shift in at() depends on that. Above 16 bits a sample would no longer fit the two bytes at()
  // reads.
  plane.bits = libheif().image_get_bits_per_pixel_range(image, channel);
  if (!plane.data || plane.width <= 0 || plane.height <= 0 || plane.bits < 1 || plane.bits > 16)
    return std::nullopt;
  return plane;
}

// Y'CbCr to R'G'B' as the image's colour description says (BT.601, full range, without one).
class ColourMatrix {
public:
  // Without a profile the member defaults stay in force.
  explicit ColourMatrix(const heif_image* image) {
    heif_color_profile_nclx* raw = nullptr;
    if (libheif().image_get_nclx_color_profile(image, &raw).code != heif_error_Ok) return;
    const HeifNclxPtr nclx(raw);
    // Read before the matrix is chosen, so coefficients not listed below keep the BT.601 weights
    // but still follow the file's own range.
    fullRange_ = nclx->full_range_flag != 0;
    switch (nclx->matrix_coefficients) {
    case heif_matrix_coefficients_RGB_GBR:
      // Here the planes hold green, blue and red in the places of Y, Cb and Cr, so rgb() just
      // reorders them.
      gbr_ = true;
      break;
    case heif_matrix_coefficients_ITU_R_BT_709_5:
      kr_ = 0.2126F;
      kb_ = 0.0722F;
      break;
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
    case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
      kr_ = 0.2627F;
      kb_ = 0.0593F;
      break;
    default:
      break;
    }
  }

  QRgb rgb(int y, int cb, int cr, int alpha) const {
    if (gbr_) return qRgba(cr, y, cb, alpha);
    // Limited range keeps luma in 16 to 235 and chroma in 224 steps around 128. Both are stretched
    // to full range first: 235 becomes 219 * 255 / 219 = 255.
    const float luma = fullRange_ ? float(y) : (float(y) - 16.F) * (255.F / 219.F);
    const float chromaScale = fullRange_ ? 1.F : 255.F / 224.F;
    const float blue = (float(cb) - 128.F) * chromaScale;
    const float red = (float(cr) - 128.F) * chromaScale;
    const float r = luma + 2.F * (1.F - kr_) * red;
    const float b = luma + 2.F * (1.F - kb_) * blue;
    // Luma is the weighted sum of the three colours, so green is what remains after red and blue,
    // divided by its own weight. With the defaults, y 76, cb 85, cr 255 give r 254.05, b -0.2 and
    // g 0.1, stored as 254, 0, 0.
    const float g = (luma - kr_ * r - kb_ * b) / (1.F - kr_ - kb_);
    return qRgba(clamped(r), clamped(g), clamped(b), alpha);
  }
  int grey(int y) const { return fullRange_ ? y : clamped((float(y) - 16.F) * (255.F / 219.F)); }

private:
  // Adding a half rounds to nearest, and the clamp catches the overshoot that some Y'CbCr triples
  // produce: -3.2 becomes 0.
  static int clamped(float value) { return std::clamp(int(value + 0.5F), 0, 255); }

  float kr_ = 0.299F;
  float kb_ = 0.114F;
  bool fullRange_ = true;
  bool gbr_ = false;
};

// Samples the decoded planes at `sampled` size (nearest sample, chroma at its own
// resolution) into RGB; only that many pixels are ever converted.
std::optional<QImage> convertSampled(const heif_image* image, const QSize& sampled) {
  const std::optional<Plane> luma = planeOf(image, heif_channel_Y);
  if (!luma) return std::nullopt;
  const bool colour = libheif().image_get_colorspace(image) == heif_colorspace_YCbCr;
  const std::optional<Plane> cb = colour ? planeOf(image, heif_channel_Cb) : std::nullopt;
  const std::optional<Plane> cr = colour ? planeOf(image, heif_channel_Cr) : std::nullopt;
  // A colour image lacking a chroma plane is refused rather than shown as grey.
  if (colour && (!cb || !cr)) return std::nullopt;
  if (!colour && libheif().image_get_colorspace(image) != heif_colorspace_monochrome)
    return std::nullopt;
  const std::optional<Plane> alpha = planeOf(image, heif_channel_Alpha);
  const ColourMatrix matrix(image);
  QImage result(sampled, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (result.isNull()) return std::nullopt;
  // Takes the source sample under the middle of each output pixel: 4 pixels from 10 samples read
  // 1, 3, 6 and 8. As 2 * at + 1 stays below 2 * size, the result stays below sourceSize.
  const auto source = [](int at, int size, int sourceSize) {
    return int((qint64(at) * 2 + 1) * sourceSize / (qint64(size) * 2));
  };
  for (int y = 0; y < sampled.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    const int sy = source(y, sampled.height(), luma->height);
    for (int x = 0; x < sampled.width(); ++x) {
      const int sx = source(x, sampled.width(), luma->width);
      const int a =
          alpha ? alpha->at(sx * alpha->width / luma->width, sy * alpha->height / luma->height)
                : 255;
      if (!colour) {
        const int g = matrix.grey(luma->at(sx, sy));
        line[x] = qRgba(g, g, g, a);
        continue;
      }
      // Scales the luma position to the chroma plane: with 5 luma and 3 chroma columns, column 4
      // reads 4 * 3 / 5 = 2. Cr is read at the same place, so both chroma planes must have one
      // size.
      const int cx = sx * cb->width / luma->width;
      const int cy = sy * cb->height / luma->height;
      line[x] = matrix.rgb(luma->at(sx, sy), cb->at(cx, cy), cr->at(cx, cy), a);
    }
  }
  return result;
}

std::optional<QImage> decodeScaled(const heif_image_handle* handle, const QSize& size,
                                   const QSize& target) {
  // Budgeted as if every plane were full size (4:4:4) and, above 8 bits, two bytes a sample.
  const int bits = std::max(libheif().image_handle_get_luma_bits_per_pixel(handle),
                            libheif().image_handle_get_chroma_bits_per_pixel(handle));
  const qint64 planes = libheif().image_handle_has_alpha_channel(handle) ? 4 : 3;
  // An 8000x6000 image without alpha counts 144,000,000 bytes at 8 bits and passes; at 10 bits it
  // counts 288,000,000 and is refused before libheif allocates its planes.
  const qint64 planeBytes = qint64(size.width()) * size.height() * planes * (bits > 8 ? 2 : 1);
  if (planeBytes > kPlaneBudgetBytes) {
    ImageDecoding::logRefused(size, kPlaneBudgetBytes);
    return std::nullopt;
  }
  // 4:2:0 is what HEIC photos hold, so it mostly comes as decoded, without a conversion.
  heif_image* raw = nullptr;
  if (libheif().decode_image(handle, &raw, heif_colorspace_YCbCr, heif_chroma_420, nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  const HeifImagePtr image(raw);
  // Sampled at twice the target, then scaled smoothly: enough samples for clean edges.
  const QSize sampled = (target * 2).boundedTo(size);
  const std::optional<QImage> converted = convertSampled(image.get(), sampled);
  if (!converted) return std::nullopt;
  // The target already has the image's proportions; fitting them again could lose a pixel to
  // rounding.
  return converted->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> decodeContext(heif_context* context, const ImageDecodeOptions& options) {
  const HeifHandlePtr handle = primaryImage(context);
  if (!handle) return std::nullopt;
  const QSize size = sizeOf(handle.get());
  if (size.isEmpty()) return std::nullopt;
  const QSize target = ImageDecoding::targetSize(size, options);
  // Equal sizes mean the image is within both limits, so the pixel cap bounds this path, which has
  // no plane budget.
  if (target == size) return decodeFullSize(handle.get());
  // Tried before the planes because it costs less, and it can still serve an image whose planes
  // would exceed the budget.
  if (auto thumbnail = fromThumbnail(handle.get(), target)) return thumbnail;
  return decodeScaled(handle.get(), size, target);
}

} // namespace

std::optional<QSize> announcedSize(const QByteArray& bytes) {
  const HeifContextPtr context = openBytes(bytes);
  if (!context) return std::nullopt;
  const HeifHandlePtr handle = primaryImage(context.get());
  if (!handle) return std::nullopt;
  const QSize size = sizeOf(handle.get());
  return size.isEmpty() ? std::nullopt : std::optional(size);
}

std::optional<QImage> decode(const QByteArray& bytes, const ImageDecodeOptions& options) {
  const HeifContextPtr context = openBytes(bytes);
  if (!context) return std::nullopt;
  return decodeContext(context.get(), options);
}

std::optional<QImage> decode(QIODevice& device, const ImageDecodeOptions& options) {
  const HeifContextPtr context = newContext();
  if (!context ||
      libheif().context_read_from_reader(context.get(), &kDeviceReader, &device, nullptr).code !=
          heif_error_Ok) {
    return std::nullopt;
  }
  // Pixel data is read from the device during this call too, so the device must stay open until it
  // returns.
  return decodeContext(context.get(), options);
}

} // namespace olvu::HeifDecoding
