#pragma once

#include <QString>

namespace olvu::text {

// True for Unicode white space and line breaks: the separator categories (Zs, Zl, Zp),
// TAB, LF, VT, FF, CR and NEL. A no-break space counts; a zero-width space does not.
bool isWhitespaceOrNewline(char32_t c);

// The text without white space and line breaks at both ends; inner ones stay.
QString trimmedWhitespaceAndNewlines(const QString& text);

} // namespace olvu::text
