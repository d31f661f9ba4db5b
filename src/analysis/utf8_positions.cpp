/*
 * Encodes the view in one pass, appending each character's bytes and its starting UTF-16 index in
 * step, so both vectors stay aligned byte for byte.
 */
#include "analysis/utf8_positions.h"

namespace olvu {

Utf8Positions Utf8Positions::of(QStringView text) {
  Utf8Positions result;
  result.bytes.reserve(size_t(text.size()));
  result.utf16.reserve(size_t(text.size()) + 1);
  const auto append = [&result](char32_t c, qsizetype position) {
    char buffer[4];
    int length = 0;
    if (c < 0x80) {
      buffer[length++] = char(c);
    } else if (c < 0x800) {
      buffer[length++] = char(0xc0 | (c >> 6));
      buffer[length++] = char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      buffer[length++] = char(0xe0 | (c >> 12));
      buffer[length++] = char(0x80 | ((c >> 6) & 0x3f));
      buffer[length++] = char(0x80 | (c & 0x3f));
    } else {
      buffer[length++] = char(0xf0 | (c >> 18));
      buffer[length++] = char(0x80 | ((c >> 12) & 0x3f));
      buffer[length++] = char(0x80 | ((c >> 6) & 0x3f));
      buffer[length++] = char(0x80 | (c & 0x3f));
    }
    result.bytes.append(buffer, size_t(length));
    // All bytes of a character share its position: "é€" gives 2 + 3 bytes and positions 0 0 1 1 1,
    // then 2 for the end.
    result.utf16.insert(result.utf16.end(), size_t(length), position);
  };
  for (qsizetype i = 0; i < text.size();) {
    const QChar unit = text[i];
    // The bounds test keeps a high surrogate at the very end out of this branch, so it is encoded
    // as a lone one.
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      append(QChar::surrogateToUcs4(unit, text[i + 1]), i);
      i += 2;
    } else {
      append(unit.isSurrogate() ? char32_t(0xfffd) : char32_t(unit.unicode()), i);
      i += 1;
    }
  }
  result.utf16.push_back(text.size());
  return result;
}

} // namespace olvu
