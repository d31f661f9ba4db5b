#pragma once

#include <QStringView>

#include <string>
#include <vector>

namespace olvu {

// A text's UTF-8 bytes together with the UTF-16 position each byte belongs to, so byte ranges
// found by a byte-oriented engine map back onto the QString. Encodes as QString::toUtf8 does:
// a lone surrogate becomes U+FFFD.
struct Utf8Positions {
  std::string bytes;
  // utf16[b] is the UTF-16 position of the character byte b belongs to; one more entry for
  // the end of the text.
  std::vector<qsizetype> utf16;

  static Utf8Positions of(QStringView text);
};

} // namespace olvu
