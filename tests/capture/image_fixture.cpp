/*
 * Makes test images in memory, either as pixel patterns drawn here and encoded on demand, or as
 * PNG, JPEG and HEIC bytes written or patched by hand so that their headers carry chosen values.
 * The gradient is the base picture for the grainy one and for the patched HEIC. Random grain comes
 * from fixed seeds, so a picture is the same on each run.
 */
#include "capture/image_fixture.h"

#include "capture/raster_image_encoding.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace olvu::test {
namespace {

// The CRC covers the type and the data but not the length, so those two are joined first and the
// length goes in ahead of them. The type must have four characters, as exactly four are read.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  QByteArray chunk(type, 4);
  chunk += data;
  char length[4];
  qToBigEndian<quint32>(quint32(data.size()), length);
  png.append(length, 4);
  png += chunk;
  char crc[4];
  qToBigEndian<quint32>(
      quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()))),
      crc);
  png.append(crc, 4);
}

} // namespace

// Red rises from left to right and green from top to bottom. At width 65 column 64 gets 64 * 255 /
// 64 = 255, and columns 0 to 31 are the transparent ones. The lower bound of 1 avoids dividing by
// zero for a side of one pixel.
QImage gradientImage(int width, int height, bool transparentLeftHalf) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int alpha = transparentLeftHalf && x < width / 2 ? 0 : 255;
      line[x] =
          qRgba(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128, alpha);
    }
  }
  return transparentLeftHalf ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage grainyImage(int width, int height) {
  QImage image = gradientImage(width, height);
  QRandomGenerator random(3);
  // The upper bound is exclusive, so a channel shifts by -8 to 7 before it is clamped.
  const auto grained = [&](int channel) {
    return std::clamp(channel + random.bounded(-8, 8), 0, 255);
  };
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = qRgb(grained(qRed(line[x])), grained(qGreen(line[x])), grained(qBlue(line[x])));
  }
  return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

// Rows are compressed one at a time, so the raster never exists whole: at 20000 x 20000 RGB one
// row of 60001 bytes is fed 20000 times.
QByteArray pngBomb(int width, int height, bool alpha) {
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header(13, '\0');
  qToBigEndian<quint32>(quint32(width), header.data());
  qToBigEndian<quint32>(quint32(height), header.data() + 4);
  header[8] = 8;             // bit depth
  header[9] = alpha ? 6 : 2; // RGBA or RGB
  appendChunk(png, "IHDR", header);

  z_stream stream{};
  deflateInit(&stream, 1);
  const std::vector<Bytef> row(size_t(width) * (alpha ? 4 : 3) + 1, 0); // filter byte + pixels
  std::vector<Bytef> out(1 << 16);
  QByteArray compressed;
  // One pass more than there are rows: the last brings no input and makes deflate write out what
  // it still holds.
  for (int y = 0; y <= height; ++y) {
    const bool last = y == height;
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = last ? 0 : uInt(row.size());
    // A full output buffer may mean that more is waiting, so deflate runs again until it leaves
    // room.
    do {
      stream.next_out = out.data();
      stream.avail_out = uInt(out.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      compressed.append(reinterpret_cast<const char*>(out.data()),
                        qsizetype(out.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  return png;
}

QByteArray jpegWithOrientation(const QImage& image, quint16 orientation) {
  const QByteArray jpeg = encoded(image, "JPEG", 90);
  // APP1 "Exif": big-endian TIFF header, one IFD with one entry (0x0112 Orientation, SHORT).
  QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
  QByteArray ifd(2 + 12 + 4, '\0');
  qToBigEndian<quint16>(1, ifd.data());
  qToBigEndian<quint16>(0x0112, ifd.data() + 2);
  qToBigEndian<quint16>(3, ifd.data() + 4);
  qToBigEndian<quint32>(1, ifd.data() + 6);
  // A SHORT sits in the first two bytes of the four-byte value field. The zeros after the entry
  // say that no further IFD follows.
  qToBigEndian<quint16>(orientation, ifd.data() + 10);
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff + ifd;
  QByteArray segment("\xff\xe1", 2);
  char length[2];
  // The length counts its own two bytes but not the marker: 6 + 8 + 18 bytes of payload give 34.
  qToBigEndian<quint16>(quint16(payload.size() + 2), length);
  segment.append(length, 2);
  segment += payload;
  // The segment goes right after the two-byte start-of-image marker.
  return jpeg.left(2) + segment + jpeg.mid(2);
}

// Only the announced size changes; the coded picture stays 64 x 48.
QByteArray heicAnnouncing(int width, int height) {
  QByteArray heic = *RasterImageEncoding::heicData(gradientImage(64, 48), 0.5);
  // 'ispe': box type, version and flags, then width and height, both 32-bit big-endian.
  const qsizetype at = heic.indexOf("ispe");
  qToBigEndian<quint32>(quint32(width), heic.data() + at + 8);
  qToBigEndian<quint32>(quint32(height), heic.data() + at + 12);
  return heic;
}

QByteArray photoJpeg(int width, int height, const QStringList& lines) {
  QImage grain(509, 509, QImage::Format_ARGB32); // an odd side, so it falls across JPEG blocks
  QRandomGenerator random(7);
  for (int y = 0; y < grain.height(); ++y) {
    for (int x = 0; x < grain.width(); ++x)
      grain.setPixel(x, y, qRgba(0, 0, 0, int(random.bounded(48))));
  }
  QImage photo(width, height, QImage::Format_RGB32);
  photo.fill(QColor(120, 150, 170));
  QPainter painter(&photo);
  painter.fillRect(photo.rect(), QBrush(grain)); // tiled
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(height / 14);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // Signs and the gaps between them are each an eighth of the height, so four lines fit: the
  // fourth starts at seven eighths.
  const int signHeight = height / 8;
  for (int i = 0; i < lines.size(); ++i) {
    const QRect sign(width / 10, height / 8 + i * signHeight * 2, width * 8 / 10, signHeight);
    painter.fillRect(sign, Qt::white);
    painter.drawText(sign, Qt::AlignCenter, lines.at(i));
  }
  painter.end();
  return encoded(photo, "JPEG", 90);
}

} // namespace olvu::test
