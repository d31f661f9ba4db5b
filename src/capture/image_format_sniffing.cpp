#include "capture/image_format_sniffing.h"

#include <QIODevice>
#include <QImageReader>

namespace olvu::ImageFormatSniffing {
namespace {

struct Signature {
  qsizetype offset;
  QByteArrayView bytes;
  const char* format;
};

// Sized by hand: two of the signatures hold a zero byte.
template <qsizetype N> constexpr QByteArrayView bytesOf(const char (&literal)[N]) {
  return QByteArrayView(literal, N - 1);
}

constexpr Signature kSignatures[] = {
    {0, bytesOf("\x89PNG\r\n\x1a\n"), "png"},
    {0, bytesOf("\xff\xd8\xff"), "jpeg"},
    {0, bytesOf("GIF87a"), "gif"},
    {0, bytesOf("GIF89a"), "gif"},
    {8, bytesOf("WEBP"), "webp"},
    {0, bytesOf("II*\0"), "tiff"},
    {0, bytesOf("MM\0*"), "tiff"},
    {0, bytesOf("BM"), "bmp"},
    {0, bytesOf("\0\0\1\0"), "ico"},
    {0, bytesOf("\0\0\2\0"), "cur"},
    {0, bytesOf("icns"), "icns"},
    {0, bytesOf("\x8aMNG\r\n\x1a\n"), "mng"},
    {0, bytesOf("/* XPM */"), "xpm"},
    {0, bytesOf("#define"), "xbm"},
};

// Netpbm: "P1".."P6" and then white space.
std::optional<QByteArray> netpbmFormatOf(QByteArrayView head) {
  if (head.size() < 3 || head[0] != 'P' || head[1] < '1' || head[1] > '6') return std::nullopt;
  if (!QChar::isSpace(static_cast<uchar>(head[2]))) return std::nullopt;
  static constexpr const char* kKinds[] = {"pbm", "pgm", "ppm"};
  return QByteArray(kKinds[(head[1] - '1') % 3]);
}

// A TGA 2.0 file closes with a footer of 26 bytes whose last 18 are this signature; Qt reads
// no older TGA.
bool endsLikeTga(QIODevice& device) {
  static constexpr QByteArrayView kFooter("TRUEVISION-XFILE.\0", 18);
  constexpr qint64 kSmallest = 18 + 26;
  if (device.isSequential() || device.size() - device.pos() < kSmallest) return false;
  const qint64 position = device.pos();
  const bool footer =
      device.seek(device.size() - kFooter.size()) && device.read(kFooter.size()) == kFooter;
  device.seek(position);
  return footer;
}

} // namespace

std::optional<QByteArray> formatOf(QByteArrayView head) {
  for (const Signature& signature : kSignatures) {
    if (head.size() < signature.offset + signature.bytes.size()) continue;
    if (head.sliced(signature.offset, signature.bytes.size()) != signature.bytes) continue;
    // WebP is a RIFF container.
    if (signature.offset == 8 && !head.startsWith("RIFF")) continue;
    // An icon directory holds at least one image; an uncompressed TGA opens with the same
    // four bytes and a zero after them.
    if (signature.bytes.startsWith(QByteArrayView("\0\0", 2)) &&
        (head.size() < 6 || (head[4] == 0 && head[5] == 0)))
      continue;
    return QByteArray(signature.format);
  }
  return netpbmFormatOf(head);
}

std::optional<QByteArray> readerFormatOf(QIODevice& device) {
  const qint64 position = device.pos();
  const auto accepts = [&](const char* format) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    const bool accepted = reader.canRead();
    device.seek(position);
    return accepted;
  };
  // A short signature can open another kind's file (an uncompressed TGA opens like a cursor).
  if (auto format = formatOf(device.peek(kHeadBytes)); format && accepts(format->constData()))
    return format;
  if (endsLikeTga(device) && accepts("tga")) return QByteArray("tga");
  for (const char* format : kUnmarkedFormats) {
    if (accepts(format)) return QByteArray(format);
  }
  return std::nullopt;
}

bool chooseFormat(QImageReader& reader, QIODevice& device) {
  const auto format = readerFormatOf(device);
  if (!format) return false;
  reader.setFormat(*format);
  reader.setAutoDetectImageFormat(false);
  return true;
}

} // namespace olvu::ImageFormatSniffing
