#pragma once

#include <QString>

#include <optional>

namespace olvu::text {

// Searchable text is kept as one line: every run of white space and line breaks (CR, LF,
// tabs, no-break and ideographic spaces...) becomes a single space, and both ends are
// trimmed.
QString collapsedToSingleLine(const QString& text);

// What happens to a character that a byte cut would split.
enum class SplitCharacter {
  Drop,    // the cut moves back to the character boundary
  Replace, // the character becomes U+FFFD, as a lenient UTF-8 decoder would read the bytes
};

// The text whose UTF-8 form is the first `maxBytes` bytes of the text's UTF-8 form (the
// whole text when it is short enough). Never splits a surrogate pair.
QString utf8Prefix(const QString& text, qsizetype maxBytes, SplitCharacter split);

// Searchable text as stored: collapsed to one line, cut to `maxBytes` UTF-8 bytes and
// trimmed again after the cut; nothing when no visible character is left.
std::optional<QString> cappedSingleLineText(const QString& text, qsizetype maxBytes,
                                            SplitCharacter split);

} // namespace olvu::text
