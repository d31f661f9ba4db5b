#include "capture/png_writer.h"

#include "foundation/quit_signal.h"

#include <QColorSpace>

#include <png.h>

#include <cmath>

namespace olvu::PngWriter {
namespace {

// Where the encoded bytes go; refuses to grow past `limit` or once cancelled.
struct Sink {
  QByteArray* bytes;
  qint64 limit;
  const std::atomic<bool>* cancelled;
};

void appendBytes(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  const bool refused = qint64(sink->bytes->size()) + qint64(length) > sink->limit ||
                       (sink->cancelled && (sink->cancelled->load() || QuitSignal::raised()));
  if (refused) png_error(png, "refused");
  sink->bytes->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

// No message for a refused or failed write: the caller falls back.
[[noreturn]] void fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

// The layout libpng is given: the image converted to it and how libpng reads its rows.
struct Layout {
  QImage rows;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool filler = false; // a fourth, unused channel stripped while writing
};

Layout layoutOf(const QImage& image) {
  const bool deep = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
  if (image.format() == QImage::Format_Grayscale8) return {image, PNG_COLOR_TYPE_GRAY, 8, false};
  if (image.format() == QImage::Format_Grayscale16) return {image, PNG_COLOR_TYPE_GRAY, 16, false};
  if (image.hasAlphaChannel()) {
    return deep ? Layout{image.convertToFormat(QImage::Format_RGBA64), PNG_COLOR_TYPE_RGB_ALPHA, 16,
                         false}
                : Layout{image.convertToFormat(QImage::Format_RGBA8888), PNG_COLOR_TYPE_RGB_ALPHA,
                         8, false};
  }
  return deep ? Layout{image.convertToFormat(QImage::Format_RGBX64), PNG_COLOR_TYPE_RGB, 16, true}
              : Layout{image.convertToFormat(QImage::Format_RGBX8888), PNG_COLOR_TYPE_RGB, 8, true};
}

// Only plain values live in this frame: libpng leaves it by longjmp on any failure.
bool writeRows(png_structp png, png_infop info, const Layout& layout, const QByteArray& profile,
               int dotsPerMeterX, int dotsPerMeterY) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(layout.rows.width()), png_uint_32(layout.rows.height()),
               layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (dotsPerMeterX > 0 && dotsPerMeterY > 0)
    png_set_pHYs(png, info, png_uint_32(dotsPerMeterX), png_uint_32(dotsPerMeterY),
                 PNG_RESOLUTION_METER);
  if (!profile.isEmpty())
    png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(profile.constData()),
                 png_uint_32(profile.size()));
  png_write_info(png, info);
  if (layout.filler) png_set_filler(png, 0, PNG_FILLER_AFTER);
  if (layout.bitDepth == 16 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) png_set_swap(png);
  for (int y = 0; y < layout.rows.height(); ++y)
    png_write_row(png, layout.rows.constScanLine(y));
  png_write_end(png, info);
  return true;
}

} // namespace

std::optional<QByteArray> encode(const QImage& image, qint64 maxBytes,
                                 const std::atomic<bool>* cancelled) {
  if (image.isNull()) return std::nullopt;
  const Layout layout = layoutOf(image);
  if (layout.rows.isNull()) return std::nullopt;
  const QByteArray profile =
      image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
  QByteArray bytes;
  Sink sink{&bytes, maxBytes, cancelled};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return std::nullopt;
  }
  // A profile libpng finds fault with is left out instead of failing the image.
  png_set_benign_errors(png, 1);
  png_set_write_fn(png, &sink, appendBytes, flushNothing);
  const bool written =
      writeRows(png, info, layout, profile, image.dotsPerMeterX(), image.dotsPerMeterY());
  png_destroy_write_struct(&png, &info);
  if (!written) return std::nullopt;
  return bytes;
}

} // namespace olvu::PngWriter
