/*
 * Converts between six-digit hex text and QColor, falling back to a given colour on malformed
 * input and clamping channels on output.
 */
#include "model/hex_color.h"

#include <algorithm>
#include <cmath>

namespace olvu {

QColor hexColor(QStringView hex, const QColor& fallback) {
  QStringView digits = hex.trimmed();
  if (digits.startsWith(QLatin1Char('#'))) digits = digits.mid(1);
  if (digits.size() != 6) return fallback;
  bool ok = false;
  // "#0180ff" has lost its "#" by now and reads as 0x0180FF: red 1, green 128, blue 255.
  const uint rgb = digits.toUInt(&ok, 16);
  // toUInt accepts a sign or "0x"; six plain digits are the only form taken.
  const bool plainDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
  });
  if (!ok || !plainDigits) return fallback;
  return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

} // namespace olvu

namespace olvu {

QString hexString(const QColor& colour) {
  const QColor rgb = colour.spec() == QColor::Rgb ? colour : colour.toRgb();
  const auto channel = [](float component) {
    // Clamping would let a NaN through and converting it to int is undefined, so non-finite
    // components become 0 first. A component of 0.5 scales to 127.5 and rounds to 128, written
    // "80".
    const double scaled = std::isfinite(component) ? std::round(double(component) * 255.0) : 0.0;
    return int(std::clamp(scaled, 0.0, 255.0));
  };
  return QStringLiteral("%1%2%3")
      .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
      .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
      .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
      .toUpper();
}

} // namespace olvu
