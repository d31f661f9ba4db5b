#include "foundation/text/trimming.h"

#include <QChar>

namespace olvu::text {

bool isWhitespaceOrNewline(char32_t c) {
  return QChar::isSpace(c);
}

QString trimmedWhitespaceAndNewlines(const QString& text) {
  // QChar::isSpace covers exactly the set above; every such character is in the BMP, so
  // no surrogate pair is ever cut.
  return text.trimmed();
}

} // namespace olvu::text
