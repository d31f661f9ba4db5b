/*
 * Prepares text for storage as one line under a UTF-8 byte limit. White space is collapsed first,
 * so the limit is spent on the collapsed text, and the cut result is then trimmed.
 */
#include "foundation/text/single_line_text.h"

#include "foundation/text/trimming.h"

namespace olvu::text {

QString collapsedToSingleLine(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (const QChar c : text) {
    // Every white-space character lies in the BMP, so surrogates are never spaces.
    if (isWhitespaceOrNewline(c.unicode())) {
      // A space is only owed once something has been written, and is paid by the next visible
      // character, so both ends come out trimmed: "  a \n b " gives "a b".
      pendingSpace = !out.isEmpty();
      continue;
    }
    if (pendingSpace) out.append(u' ');
    pendingSpace = false;
    out.append(c);
  }
  return out;
}

namespace {

int utf8Length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

} // namespace

QString utf8Prefix(const QString& text, qsizetype maxBytes, SplitCharacter split) {
  if (maxBytes <= 0) return QString();
  qsizetype bytes = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    char32_t c = text.at(i).unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      units = 2;
    }
    const int length = utf8Length(c);
    // With a limit of 2, "aé" stops here at é, which needs bytes 2 and 3: Drop gives "a", Replace
    // gives "a" and U+FFFD.
    if (bytes + length > maxBytes) {
      QString prefix = text.left(i);
      // Some bytes of the split character made it under the cap.
      if (split == SplitCharacter::Replace && bytes < maxBytes) prefix.append(QChar(0xFFFD));
      return prefix;
    }
    bytes += length;
    i += units;
  }
  return text;
}

std::optional<QString> cappedSingleLineText(const QString& text, qsizetype maxBytes,
                                            SplitCharacter split) {
  QString line = collapsedToSingleLine(text);
  if (line.isEmpty()) return std::nullopt;
  // The cut can land just after a space: "ab cd" limited to 3 bytes leaves "ab ", trimmed to "ab".
  line = trimmedWhitespaceAndNewlines(utf8Prefix(line, maxBytes, split));
  if (line.isEmpty()) return std::nullopt;
  return line;
}

} // namespace olvu::text
