#pragma once

#include <QString>

namespace olvu::test {

// Numbered lines of `line` (with a "%1" for the number) until the text's UTF-8 reaches
// `bytes`: a large copied text with characters of every UTF-8 length in it.
inline QString longText(const QString& line, qsizetype bytes) {
  QString text;
  for (qsizetype n = 0, made = 0; made < bytes; ++n) {
    const QString next = line.arg(n);
    text += next;
    made += next.toUtf8().size();
  }
  return text;
}

} // namespace olvu::test
