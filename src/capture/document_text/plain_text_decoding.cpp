#include "capture/document_text/plain_text_decoding.h"

#include <QStringDecoder>

namespace olvu {

namespace {

std::optional<QString> strictlyDecoded(const QByteArray& bytes,
                                       QStringConverter::Encoding encoding) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// Drops the leading bytes of a UTF-8 sequence that the cut left incomplete.
void dropSplitUtf8Sequence(QByteArray& bytes) {
  const qsizetype size = bytes.size();
  for (qsizetype back = 1; back <= std::min<qsizetype>(4, size); ++back) {
    const auto byte = static_cast<uchar>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue; // continuation byte
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) bytes.truncate(size - back);
    return;
  }
}

std::optional<QString> decodedUtf16(QByteArray bytes, bool littleEndian, bool truncated) {
  if (bytes.size() % 2 != 0) bytes.chop(1);
  if (truncated && bytes.size() >= 2) {
    const auto low = static_cast<uchar>(bytes[bytes.size() - (littleEndian ? 2 : 1)]);
    const auto high = static_cast<uchar>(bytes[bytes.size() - (littleEndian ? 1 : 2)]);
    if (QChar::isHighSurrogate(static_cast<char16_t>(high << 8 | low))) bytes.chop(2);
  }
  return strictlyDecoded(bytes,
                         littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
}

// ASCII-range characters in UTF-16 carry a NUL byte: after the character byte in
// little-endian order, before it in big-endian order. Text of that kind has NULs in about
// every second byte; a stray NUL or two in UTF-8 text (a C string terminator, padding) must
// not turn the whole file into UTF-16 garbage. Nothing when the NULs are that sparse.
std::optional<bool> utf16ByteOrderFromNuls(const QByteArray& bytes) {
  qsizetype even = 0;
  qsizetype odd = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  const qsizetype evenPositions = (bytes.size() + 1) / 2;
  const qsizetype oddPositions = bytes.size() / 2;
  // At least 40% of one side's positions.
  const bool denseEven = even > 0 && even * 5 >= evenPositions * 2;
  const bool denseOdd = odd > 0 && odd * 5 >= oddPositions * 2;
  if (!denseEven && !denseOdd) return std::nullopt;
  return odd >= even;
}

} // namespace

std::optional<QString> decodedPlainText(QByteArray bytes, bool truncated) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  else if (bytes.startsWith("\xFF\xFE"))
    return decodedUtf16(bytes.mid(2), true, truncated);
  else if (bytes.startsWith("\xFE\xFF"))
    return decodedUtf16(bytes.mid(2), false, truncated);
  else if (const std::optional<bool> littleEndian = utf16ByteOrderFromNuls(bytes)) {
    if (auto text = decodedUtf16(bytes, *littleEndian, truncated)) return text;
  }
  if (truncated) dropSplitUtf8Sequence(bytes);
  return strictlyDecoded(bytes, QStringConverter::Utf8);
}

} // namespace olvu
