/*
 * Turns raw setting values into ones the pet can use, either falling back to a default, clamping,
 * or returning nothing.
 */
#include "features/pet/desktop_pet_settings.h"

#include <algorithm>
#include <cmath>

namespace olvu::DesktopPetSettingValues {

double scale(double value) {
  // Tested first because NaN would pass through std::clamp unchanged.
  if (!std::isfinite(value)) return 4;
  return std::clamp(std::round(value), 2.0, 6.0);
}

std::optional<QString> tint(const QString& text) {
  QString value = text.trimmed();
  while (value.startsWith(QLatin1Char('#')))
    value.remove(0, 1);
  while (value.endsWith(QLatin1Char('#')))
    value.chop(1);
  value = value.toUpper();
  // Checked after stripping: "#08090b" gives "08090B", while "#fff" gives none.
  if (value.size() != 6) return std::nullopt;
  for (QChar c : value)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
      return std::nullopt;
  return value;
}

int opacity(qint64 value) {
  // Clamped while still 64 bits wide, so a huge value cannot wrap when narrowed to int.
  return int(std::clamp<qint64>(value, 0, 100));
}

QString eyeExpression(const QString& text) {
  return text == QLatin1String("cool") ? QStringLiteral("cool") : QStringLiteral("regular");
}

} // namespace olvu::DesktopPetSettingValues
