/*
 * Converts between the gigabytes typed in the field and the limit in MB. Drafts are parsed by one
 * strict reader, which limitMB and exceedsMaximum share, so both agree on what counts as a number.
 */
#include "settings/shell/storage_limit_custom_unit.h"

#include <limits>

namespace olvu::StorageLimitCustomUnit {
namespace {

// The draft as a positive count of gigabytes: ASCII digits only, within 64 bits.
std::optional<qint64> gigabytes(const QString& draftText) {
  const QString trimmed = draftText.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  qint64 value = 0;
  for (QChar c : trimmed) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int digit = c.unicode() - u'0';
    // Checked before multiplying, so the sum cannot overflow: after 922337203685477580 a 7 still
    // fits 64 bits, an 8 gives nothing.
    if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value < 1) return std::nullopt;
  return value;
}

} // namespace

QString draftText(qint64 limitMB) {
  const qint64 megabytes = std::max<qint64>(limitMB, 1);
  // A started gigabyte counts as a whole one: 2049 MB gives 2 + 1 = 3.
  const qint64 whole = megabytes / 1024 + (megabytes % 1024 ? 1 : 0);
  return QString::number(std::max<qint64>(whole, 1));
}

std::optional<qint64> limitMB(const QString& draftText, qint64 maximumLimitMB) {
  const std::optional<qint64> typed = gigabytes(draftText);
  if (!typed) return std::nullopt;
  const qint64 cap = maximumLimitMB / 1024;
  // A maximum below one gigabyte leaves no limit to choose.
  if (cap < 1) return std::nullopt;
  const qint64 value = std::min(*typed, cap);
  // Keeps the multiplication below within 64 bits when the maximum itself is close to the largest
  // qint64.
  if (value >= std::numeric_limits<qint64>::max() / 1024) return maximumLimitMB;
  return value * 1024;
}

bool exceedsMaximum(const QString& draftText, qint64 maximumLimitMB) {
  const std::optional<qint64> typed = gigabytes(draftText);
  return typed && *typed > maximumLimitMB / 1024;
}

QString numericCharacters(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    // A character outside the basic plane takes two QChars; it is tested as one code point and
    // kept or dropped whole. Full-width digits kept here still give no limit, since the reader
    // takes ASCII digits only.
    const char32_t code = text[i].isHighSurrogate() && i + 1 < text.size()
                              ? QChar::surrogateToUcs4(text[i], text[i + 1])
                              : text[i].unicode();
    const int width = code > 0xFFFF ? 2 : 1;
    if (QChar::isNumber(code)) kept += text.mid(i, width);
    i += width - 1;
  }
  return kept;
}

} // namespace olvu::StorageLimitCustomUnit
