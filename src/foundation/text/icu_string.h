#pragma once

// Private to foundation/text: the bridge between QString and ICU's UTF-16 strings. Feature
// code uses the text helpers and never includes ICU.

#include <QString>

#include <unicode/unistr.h>

namespace olvu::text {

inline icu::UnicodeString toIcu(const QString& text) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                            static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace olvu::text
