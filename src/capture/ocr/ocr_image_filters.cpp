/*
 * Makes the grey, sharpened and scaled copies of an image that recognition tries. The grey filters
 * share one path: flatten to RGB32, take one level per pixel, pass it through a contrast table
 * and, for some, sharpen the result. Each step returns a new image or a shared copy, so the
 * caller's image is left unchanged.
 */
#include "capture/ocr/ocr_image_filters.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace olvu {

namespace {

// Lookup table of the colour controls on a grey level (0..255): brightness is added first,
// then contrast stretches around mid grey.
std::array<uchar, 256> colorControlsTable(double contrast, double brightness) {
  // The table is built once per image, so each pixel costs one lookup. With contrast 1.35 and
  // brightness 0.05, level 128 becomes 145, while 0 would fall below black and 255 rise above
  // white, hence the clamp.
  std::array<uchar, 256> table{};
  for (int v = 0; v < 256; ++v) {
    const double level = ((v / 255.0 + brightness) - 0.5) * contrast + 0.5;
    table[v] = static_cast<uchar>(std::clamp(std::lround(level * 255.0), 0L, 255L));
  }
  return table;
}

enum class GreySource { Luminance, Red, Green };

QImage greyImage(const QImage& image, GreySource source, double contrast, double brightness) {
  const QImage rgb = opaqueRgbImage(image);
  const auto table = colorControlsTable(contrast, brightness);
  QImage grey(rgb.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < rgb.height(); ++y) {
    // Reading a row as QRgb relies on the 32-bit format that `opaqueRgbImage` returns.
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* out = grey.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = in[x];
      int level = 0;
      switch (source) {
      case GreySource::Luminance:
        // Rec. 709 weights in fixed point (sum 65536).
        level = (13933 * qRed(p) + 46871 * qGreen(p) + 4732 * qBlue(p)) >> 16;
        break;
      case GreySource::Red:
        level = qRed(p);
        break;
      case GreySource::Green:
        level = qGreen(p);
        break;
      }
      out[x] = table[level];
    }
  }
  return grey;
}

// Unsharp mask on a grey image: each pixel moves away from its 3x3 neighbourhood mean by
// `sharpness` times the difference.
QImage sharpenedLuminance(const QImage& grey, double sharpness) {
  const int w = grey.width();
  const int h = grey.height();
  if (w < 3 || h < 3) return grey;
  QImage out(grey.size(), QImage::Format_Grayscale8);
  const int weight = static_cast<int>(std::lround(sharpness * 256));
  for (int y = 0; y < h; ++y) {
    // At the borders the nearest row or column stands in for the missing one, so the sum has nine
    // terms everywhere.
    const uchar* above = grey.constScanLine(std::max(y - 1, 0));
    const uchar* row = grey.constScanLine(y);
    const uchar* below = grey.constScanLine(std::min(y + 1, h - 1));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const int l = std::max(x - 1, 0);
      const int r = std::min(x + 1, w - 1);
      const int sum = above[l] + above[x] + above[r] + row[l] + row[x] + row[r] + below[l] +
                      below[x] + below[r];
      const int centre = row[x];
      const int diff = centre * 9 - sum; // 9 x (centre - mean)
      // Integer arithmetic with the weight in 256ths. For sharpness 0.5 the weight is 128: a
      // centre of 100 among eight neighbours of 200 gives sum 1700, diff -800, a change of -44 and
      // the value 56.
      const int value = centre + (diff * weight) / (9 * 256);
      dst[x] = static_cast<uchar>(std::clamp(value, 0, 255));
    }
  }
  return out;
}

} // namespace

QImage opaqueRgbImage(const QImage& image) {
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  QImage flat(image.size(), QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, and the drawing below blends with what is there.
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  painter.end();
  return flat;
}

QImage enhancedImage(const QImage& image) {
  return sharpenedLuminance(greyImage(image, GreySource::Luminance, 1.35, 0.05), 0.5);
}

// With these settings levels up to 40 turn black and levels from 174 turn white; those between
// keep a steep ramp.
QImage thresholdedImage(const QImage& image) {
  return greyImage(image, GreySource::Luminance, 1.9, 0.08);
}

QImage emphasizedColorChannelImage(const QImage& image, OCRColorChannel channel) {
  const bool red = channel == OCRColorChannel::Red;
  return sharpenedLuminance(
      greyImage(image, red ? GreySource::Red : GreySource::Green, 1.8, red ? 0.05 : -0.05), 0.7);
}

// Truncation can shrink a side to 0 when the factor is below 1, which gives nothing instead of an
// empty image.
std::optional<QImage> scaledImage(const QImage& image, double factor) {
  const int width = static_cast<int>(image.width() * factor);
  const int height = static_cast<int>(image.height() * factor);
  if (width <= 0 || height <= 0) return std::nullopt;
  QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.isNull()) return std::nullopt;
  return scaled;
}

} // namespace olvu
