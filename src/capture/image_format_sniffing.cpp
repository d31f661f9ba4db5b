#include "capture/image_format_sniffing.h"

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
};

} // namespace

std::optional<QByteArray> formatOf(QByteArrayView head) {
  for (const Signature& signature : kSignatures) {
    if (head.size() < signature.offset + signature.bytes.size()) continue;
    if (head.sliced(signature.offset, signature.bytes.size()) != signature.bytes) continue;
    // WebP is a RIFF container.
    if (signature.offset == 8 && !head.startsWith("RIFF")) continue;
    return QByteArray(signature.format);
  }
  return std::nullopt;
}

} // namespace olvu::ImageFormatSniffing
