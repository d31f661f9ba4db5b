#include "capture/heif_library.h"
#include "capture/image_decoding.h"
#include "capture/image_format_sniffing.h"
#include "capture/jpeg_writer.h"
#include "capture/raster_image_encoding.h"

#include "capture/image_fixture.h"
#include "capture/memory_fixture.h"
#include "platform/system_log.h"

#include <QColorSpace>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace olvu {
namespace {

QStringList g_logLines;
void captureLog(SystemLog::Level, const QString&, const QString& message) {
  g_logLines << message;
}

TEST(RasterImageEncoding, HeicRoundTripKeepsSizeAndAlpha) {
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "opaque");
    const QImage image = test::gradientImage(65, 47, alpha); // odd sizes on purpose
    const auto heic =
        RasterImageEncoding::heicData(image, RasterImageEncoding::kCaptureHeicQuality);
    ASSERT_TRUE(heic.has_value());
    EXPECT_EQ(RasterImageEncoding::contentType(*heic), QString("image/heic"));
    const auto decoded = ImageDecoding::decode(*heic);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), image.size());
    EXPECT_EQ(decoded->hasAlphaChannel(), alpha);
    if (alpha) {
      EXPECT_EQ(qAlpha(decoded->pixel(2, 20)), 0);
    }
  }
}

// libheif opens at the first HEIF image, never for the other kinds (a suite of its own, so
// that it starts in a process that has met no HEIF image yet).
TEST(HeifLibraryLoading, OpensAtTheFirstHeifImage) {
  if (HeifLibrary::isOpen()) GTEST_SKIP() << "an earlier test in this process used libheif";
  const QImage image = test::gradientImage(16, 12);
  for (const char* format : {"PNG", "JPEG", "WEBP", "BMP"}) {
    SCOPED_TRACE(format);
    const QByteArray bytes = test::encoded(image, format);
    EXPECT_TRUE(ImageDecoding::decode(bytes));
    EXPECT_TRUE(RasterImageEncoding::contentType(bytes));
  }
  // Twelve bytes and more that are no image, and an ISO box of another kind.
  EXPECT_FALSE(ImageDecoding::decode(QByteArray("not an image at all, twelve bytes and more")));
  EXPECT_FALSE(ImageDecoding::decode(QByteArray::fromHex("0000001c6d6f6f7600000000000000000000")));
  EXPECT_FALSE(HeifLibrary::isOpen());

  const auto heic = RasterImageEncoding::heicData(image, RasterImageEncoding::kCaptureHeicQuality);
  EXPECT_TRUE(HeifLibrary::isOpen());
  ASSERT_TRUE(heic);
  EXPECT_EQ(RasterImageEncoding::contentType(*heic), QString("image/heic"));
  EXPECT_EQ(ImageDecoding::decode(*heic).value_or(QImage()).size(), image.size());
}

TEST(RasterImageEncoding, PngKeepsAlphaAndOpaquePngDropsIt) {
  const QImage image = test::gradientImage(40, 20, true);
  const auto png = RasterImageEncoding::pngData(image);
  ASSERT_TRUE(png.has_value());
  EXPECT_TRUE(ImageDecoding::decode(*png)->hasAlphaChannel());
  const auto opaque = RasterImageEncoding::opaquePngData(image);
  ASSERT_TRUE(opaque.has_value());
  const QImage decoded = *ImageDecoding::decode(*opaque);
  EXPECT_FALSE(decoded.hasAlphaChannel());
  EXPECT_EQ(decoded.pixel(1, 1), qRgb(0, 0, 0));       // was transparent
  EXPECT_EQ(decoded.pixel(39, 0), image.pixel(39, 0)); // opaque pixels unchanged
  EXPECT_EQ(RasterImageEncoding::pngData(QImage()), std::nullopt);

  // A high-density image keeps every pixel where it was.
  QImage dense = image;
  dense.setDevicePixelRatio(2);
  const QImage denseDecoded = *ImageDecoding::decode(*RasterImageEncoding::opaquePngData(dense));
  EXPECT_EQ(denseDecoded.size(), QSize(40, 20));
  EXPECT_EQ(denseDecoded.pixel(39, 19), image.pixel(39, 19));
}

// Every kind of image comes back from its PNG with the same pixels, alpha, depth and
// greyness; resolution and colour profile travel with it.
TEST(RasterImageEncoding, PngKeepsPixelsOfEveryFormat) {
  const QImage source = test::gradientImage(13, 7, true);
  struct Case {
    QImage::Format format;
    bool alpha;
    bool deep;
    bool grey;
  };
  const Case cases[] = {
      {QImage::Format_ARGB32, true, false, false},
      {QImage::Format_ARGB32_Premultiplied, true, false, false},
      {QImage::Format_RGB32, false, false, false},
      {QImage::Format_RGB888, false, false, false},
      {QImage::Format_Grayscale8, false, false, true},
      {QImage::Format_Grayscale16, false, true, true},
      {QImage::Format_RGBA64, true, true, false},
      {QImage::Format_RGBX64, false, true, false},
      {QImage::Format_Indexed8, true, false, false},
      {QImage::Format_Mono, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    QImage image = source.convertToFormat(c.format);
    image.setDotsPerMeterX(5905);
    image.setDotsPerMeterY(2953);
    // A grey PNG carries no RGB profile.
    if (!c.grey) image.setColorSpace(QColorSpace::DisplayP3);
    const auto png = RasterImageEncoding::pngData(image);
    ASSERT_TRUE(png.has_value());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(*png, "PNG"));
    EXPECT_EQ(decoded.hasAlphaChannel(), c.alpha);
    EXPECT_EQ(decoded.depth() == 64 || decoded.format() == QImage::Format_Grayscale16, c.deep);
    EXPECT_EQ(decoded.format() == QImage::Format_Grayscale8 ||
                  decoded.format() == QImage::Format_Grayscale16,
              c.grey);
    const QImage::Format compared = c.deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
    EXPECT_EQ(decoded.convertToFormat(compared), image.convertToFormat(compared));
    EXPECT_EQ(decoded.dotsPerMeterX(), 5905);
    EXPECT_EQ(decoded.dotsPerMeterY(), 2953);
    EXPECT_EQ(decoded.colorSpace(), image.colorSpace());
  }
}

// A PNG that would pass its byte limit, or whose encoding is cancelled, is not finished.
TEST(RasterImageEncoding, PngStopsAtItsLimitOrWhenCancelled) {
  const QImage image = test::grainyImage(200, 150);
  const auto whole = RasterImageEncoding::pngData(image);
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(RasterImageEncoding::pngData(image, whole->size()));
  EXPECT_EQ(RasterImageEncoding::pngData(image, whole->size() - 1), std::nullopt);
  const std::atomic<bool> cancelled{true};
  EXPECT_EQ(RasterImageEncoding::pngData(image, std::nullopt, &cancelled), std::nullopt);
}

TEST(RasterImageEncoding, ContentTypeSniffing) {
  const QImage image = test::gradientImage(8, 8);
  const QList<std::pair<QByteArray, std::optional<QString>>> cases = {
      {{}, std::nullopt},
      {"just some text, not an image", std::nullopt},
      {test::encoded(image, "PNG"), "image/png"},
      {test::encoded(image, "JPEG"), "image/jpeg"},
      {QByteArray::fromHex("4749463839610100010080000000000000ffffff21f90401000000002c"
                           "00000000010001000002024401003b"),
       "image/gif"},
      {test::encoded(image, "WEBP"), "image/webp"},
      {test::encoded(image, "TIFF"), "image/tiff"},
  };
  for (const auto& [bytes, type] : cases)
    EXPECT_EQ(RasterImageEncoding::contentType(bytes), type);
}

TEST(ImageFormatSniffing, SignaturesNameTheReaderFormat) {
  const QList<std::pair<QByteArray, std::optional<QByteArray>>> cases = {
      {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "png"},
      {QByteArray("\x89PNG\r\n"), std::nullopt}, // cut short
      {QByteArray::fromHex("ffd8ffe000104a464946"), "jpeg"},
      {"GIF87a\x01\0", "gif"},
      {"GIF89a\x01\0", "gif"},
      {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "webp"},
      {QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), std::nullopt},
      {QByteArray("II*\0\x08\0", 6), "tiff"},
      {QByteArray("MM\0*\0\0", 6), "tiff"},
      {"BM", "bmp"},
      {QByteArray("\0\0\1\0\1\0", 6), "ico"},
      {QByteArray("\0\0\2\0\1\0", 6), "cur"},
      {QByteArray("\0\0\3\0\1\0", 6), std::nullopt},
      {QByteArray("\0\0\2\0\0\0\0\0", 8), std::nullopt}, // a TGA's header
      {"icns\0\0", "icns"},
      {"\x8aMNG\r\n\x1a\n", "mng"},
      {"P1\n2 2", "pbm"},
      {"P5 2 2", "pgm"},
      {"P6\t2 2", "ppm"},
      {"P3\n", "ppm"},
      {"P7\n", std::nullopt},
      {"P6x", std::nullopt},
      {"/* XPM */\nstatic", "xpm"},
      {"#define a_width 2", "xbm"},
      {QByteArray("\0\0\0\x1c"
                  "ftypheic",
                  12),
       std::nullopt}, // libheif's, not Qt's
      {"plain text", std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [head, format] : cases) {
    SCOPED_TRACE(head.toHex().toStdString());
    EXPECT_EQ(ImageFormatSniffing::formatOf(head), format);
  }
}

bool mapsImageFormatPlugin(const char* name = "") {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains(QByteArray("imageformats/").append(name));
}

// PNG is written and read without any image-format plugin, and a JPEG written or read loads
// only the JPEG one (a suite of its own, so that it starts in a process that has loaded none yet).
TEST(ImageFormatPluginLoading, OnlyTheFormatAtHandLoadsItsPlugin) {
  if (mapsImageFormatPlugin()) GTEST_SKIP() << "an earlier test in this process loaded one";
  const auto png = RasterImageEncoding::pngData(test::gradientImage(16, 12, true));
  ASSERT_TRUE(png);
  EXPECT_TRUE(ImageDecoding::decode(*png));
  EXPECT_TRUE(ImageDecoding::announcedSize(*png));
  EXPECT_EQ(RasterImageEncoding::contentType(*png), QString("image/png"));
  EXPECT_FALSE(mapsImageFormatPlugin());

  const QByteArray jpeg = QByteArray::fromHex(
      "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318"
      "281a181616183123251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d"
      "71797064785c656763ffc0000b080002000201011100ffc400140001000000000000000000000000"
      "00000001ffc40014100100000000000000000000000000000000ffda0008010100003f001fffd9");
  EXPECT_EQ(ImageDecoding::decode(jpeg).value_or(QImage()).size(), QSize(2, 2));
  const auto written = JpegWriter::encode(test::gradientImage(16, 12), 75);
  ASSERT_TRUE(written);
  EXPECT_EQ(ImageDecoding::decode(*written).value_or(QImage()).size(), QSize(16, 12));
  EXPECT_TRUE(mapsImageFormatPlugin("libqjpeg"));

  // Bytes no reader takes (a damaged or foreign item) ask only the formats that carry no
  // signature, and a file of such a format is still read.
  const QByteArray text = "history item 7 " + QByteArray(200, 'x');
  EXPECT_FALSE(ImageDecoding::decode(text));
  EXPECT_FALSE(ImageDecoding::announcedSize(text));
  EXPECT_EQ(RasterImageEncoding::contentType(text), std::nullopt);
  // An uncompressed 24-bit TGA 2.0 of 5 x 3 grey pixels, top row first.
  QByteArray tga = QByteArray::fromHex("000002000000000000000000050003001820");
  tga.append(QByteArray(5 * 3 * 3, '\x80'));
  tga.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.", 18);
  EXPECT_EQ(ImageDecoding::decode(tga).value_or(QImage()).size(), QSize(5, 3));
  EXPECT_EQ(RasterImageEncoding::contentType(tga), QString("image/tga"));
  for (const char* plugin : {"libqgif", "libqtiff", "libqwebp", "libqmng", "libqicns", "libqico"})
    EXPECT_FALSE(mapsImageFormatPlugin(plugin)) << plugin;
}

TEST(ImageDecoding, DecompressionBombIsNeverDecodedWhole) {
  g_logLines.clear();
  SystemLog::setSinkForTesting(captureLog);
  const QByteArray bomb = test::pngBomb(20000, 20000); // 1.6 GB of pixels when decoded
  const auto image = ImageDecoding::decode(bomb);
  SystemLog::setSinkForTesting(nullptr);
  if (image) {
    EXPECT_LE(qint64(image->width()) * image->height(), 50'000'000);
  } else {
    ASSERT_EQ(g_logLines.size(), 1);
    EXPECT_TRUE(g_logLines.at(0).contains("20000x20000"));
  }
}

// A 20000 x 20000 PNG (1.6 GB of pixels) is decoded only to the size each user needs: the
// card's thumbnail, the text recognition's downsampled input, and its PNG copy is the PNG as
// copied. None of them may hold the full raster, or one capped at the decoding limit.
TEST(ImageDecoding, APixelBombIsDecodedOnlyToTheSizeItsUsersNeed) {
  {
    const QByteArray bomb = test::pngBomb(20000, 20000, false); // RGB
    struct Step {
      const char* label;
      std::function<bool()> run;
      qint64 bound;
    };
    const QList<Step> steps = {
        {"thumbnail",
         [&] { return ImageDecoding::decode(bomb, {.maxPixelSize = 240}).has_value(); },
         qint64(32) << 20},
        {"recognition input",
         [&] {
           const auto image = ImageDecoding::decode(bomb, {40'000'000, 3000});
           return image && image->width() == 3000;
         },
         qint64(64) << 20},
        {"PNG copy",
         [&] {
           const auto png = RasterImageEncoding::pngOf(bomb);
           return png && *png == bomb;
         },
         qint64(32) << 20},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.label);
      bool ok = false;
      const std::optional<qint64> growth = test::peakMemoryGrowth([&] { ok = step.run(); });
      EXPECT_TRUE(ok);
      ASSERT_TRUE(growth.has_value());
      EXPECT_LT(*growth, step.bound);
    }
  }
  // Bytes that are not a PNG are encoded as one; bytes that are no image give none.
  const QByteArray jpeg = test::encoded(test::gradientImage(40, 30), "JPEG");
  const auto png = RasterImageEncoding::pngOf(jpeg);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(RasterImageEncoding::contentType(*png), QString("image/png"));
  EXPECT_FALSE(RasterImageEncoding::pngOf(QByteArray("\x89PNG\r\n\x1a\nnot really", 18)));
}

TEST(ImageDecoding, LargeImagesAreScaledWithinTheCap) {
  const QByteArray jpeg = test::encoded(test::gradientImage(4000, 3000), "JPEG", 80);
  const auto capped = ImageDecoding::decode(jpeg, {.maxPixels = 3'000'000});
  ASSERT_TRUE(capped.has_value());
  EXPECT_LE(qint64(capped->width()) * capped->height(), 3'000'000);
  EXPECT_NEAR(double(capped->width()) / capped->height(), 4.0 / 3.0, 0.01);
  const auto thumb = ImageDecoding::decode(jpeg, {.maxPixelSize = 240});
  ASSERT_TRUE(thumb.has_value());
  EXPECT_EQ(thumb->size(), QSize(240, 180));
}

TEST(ImageDecoding, ScaledHeicMatchesItsFullDecode) {
  // Scaled, a HEIC is converted from its Y'CbCr planes by our own code; the full decode uses
  // libheif's conversion. Both must show the same colours and transparency.
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "opaque");
    const QByteArray heic =
        *RasterImageEncoding::heicData(test::gradientImage(960, 720, alpha), 0.9);
    const QImage full = ImageDecoding::decode(heic)
                            ->convertToFormat(QImage::Format_ARGB32)
                            .scaled(240, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto scaled = ImageDecoding::decode(heic, {.maxPixelSize = 240});
    ASSERT_TRUE(scaled.has_value());
    ASSERT_EQ(scaled->size(), QSize(240, 180));
    EXPECT_EQ(scaled->hasAlphaChannel(), alpha);
    for (const QPoint at : {QPoint(5, 5), QPoint(180, 40), QPoint(130, 170), QPoint(234, 174)}) {
      const QRgb a = scaled->pixel(at);
      const QRgb b = full.pixel(at);
      EXPECT_NEAR(qAlpha(a), qAlpha(b), 8) << at.x() << "," << at.y();
      if (qAlpha(b) < 255) continue; // colour under transparency is free
      EXPECT_NEAR(qRed(a), qRed(b), 8) << at.x() << "," << at.y();
      EXPECT_NEAR(qGreen(a), qGreen(b), 8) << at.x() << "," << at.y();
      EXPECT_NEAR(qBlue(a), qBlue(b), 8) << at.x() << "," << at.y();
    }
  }
}

TEST(ImageDecoding, OrientationIsApplied) {
  const QByteArray jpeg = test::jpegWithOrientation(test::gradientImage(80, 40), 6);
  const auto image = ImageDecoding::decode(jpeg);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->size(), QSize(40, 80));
}

TEST(ImageDecoding, GarbageGivesNothing) {
  EXPECT_EQ(ImageDecoding::decode("not an image"), std::nullopt);
  EXPECT_EQ(ImageDecoding::decode({}), std::nullopt);
}

} // namespace
} // namespace olvu
