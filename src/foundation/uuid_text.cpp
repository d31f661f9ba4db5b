/*
 * Writes UUIDs as bare upper-case text and reads them back only after checking length, hyphens and
 * digits.
 */
#include "foundation/uuid_text.h"

namespace olvu {

QString uuidText(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(QStringView text) {
  if (text.size() != 36) return std::nullopt;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const bool hyphenSlot = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphenSlot) {
      if (c != u'-') return std::nullopt;
      continue;
    }
    const bool hex =
        (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex) return std::nullopt;
  }
  const QUuid id = QUuid::fromString(text);
  // `fromString` also gives a null id when parsing fails, so a null one counts only if the text
  // spells it out.
  if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000") return std::nullopt;
  return id;
}

} // namespace olvu
