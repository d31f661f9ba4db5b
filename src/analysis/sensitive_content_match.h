#pragma once

#include "model/raw_enum.h"

#include <QList>
#include <QUuid>

namespace olvu {

// What a sensitive span of text is; the raw text is the case name.
enum class SensitiveContentKind { Password, Token, ApiKey, PrivateKey, BankCard, UrlCredential };
template <> struct RawEnumNames<SensitiveContentKind> {
  static constexpr std::array names{"password",   "token",    "apiKey",
                                    "privateKey", "bankCard", "urlCredential"};
};

// A span in UTF-16 code units of the scanned text.
struct SensitiveContentRange {
  qsizetype location = 0;
  qsizetype length = 0;
  friend bool operator==(const SensitiveContentRange&, const SensitiveContentRange&) = default;
};

// One detected span. `id` tells matches apart in lists; equality is about the span and the
// kind only.
struct SensitiveContentMatch {
  QUuid id;
  SensitiveContentRange range;
  SensitiveContentKind kind = SensitiveContentKind::Password;
  friend bool operator==(const SensitiveContentMatch& a, const SensitiveContentMatch& b) {
    return a.range == b.range && a.kind == b.kind;
  }
};

using SensitiveContentMatches = QList<SensitiveContentMatch>;

} // namespace olvu
