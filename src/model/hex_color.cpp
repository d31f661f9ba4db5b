#include "model/hex_color.h"

namespace olvu {

QColor hexColor(QStringView hex, const QColor& fallback) {
  QStringView digits = hex.trimmed();
  if (digits.startsWith(QLatin1Char('#'))) digits = digits.mid(1);
  if (digits.size() != 6) return fallback;
  bool ok = false;
  const uint rgb = digits.toUInt(&ok, 16);
  // toUInt accepts a sign or "0x"; six plain digits are the only form taken.
  const bool plainDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
  });
  if (!ok || !plainDigits) return fallback;
  return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

} // namespace olvu
