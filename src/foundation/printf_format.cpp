/*
 * Expands a format in one left-to-right scan: plain characters are copied, and each specifier is
 * parsed by hand and rendered from its QVariant argument by conversion letter. Flags, width and
 * length modifiers are parsed only to be skipped; position picks the argument, and precision
 * affects the floating-point conversions.
 */
#include "foundation/printf_format.h"

namespace olvu {
namespace {

bool isLengthModifier(QChar c) {
  return c == QLatin1Char('l') || c == QLatin1Char('h') || c == QLatin1Char('q') ||
         c == QLatin1Char('z') || c == QLatin1Char('j') || c == QLatin1Char('t') ||
         c == QLatin1Char('L');
}

// The conversion letter picks how the variant is read, so no length modifier is needed: integers
// go through 64 bits. Hexadecimal bypasses the locale.
QString render(QChar conversion, int precision, const QVariant& value, const QLocale& locale) {
  switch (conversion.unicode()) {
  case 'd':
  case 'i':
    return locale.toString(value.toLongLong());
  case 'u':
    return locale.toString(value.toULongLong());
  case 'x':
    return QString::number(value.toULongLong(), 16);
  case 'X':
    return QString::number(value.toULongLong(), 16).toUpper();
  case 'f':
  case 'F':
    return locale.toString(value.toDouble(), 'f', precision < 0 ? 6 : precision);
  case 'e':
  case 'E':
    return locale.toString(value.toDouble(), conversion.toLatin1(), precision < 0 ? 6 : precision);
  case 'g':
  case 'G':
    return locale.toString(value.toDouble(), conversion.toLatin1(), precision < 0 ? 6 : precision);
  case 'c':
    return value.typeId() == QMetaType::QChar ? QString(value.toChar())
                                              : QString(QChar(value.toInt()));
  default: // '@', 's'
    return value.toString();
  }
}

} // namespace

QString formatPrintfStyle(const QString& format, const QVariantList& arguments,
                          const QLocale& baseLocale) {
  QLocale locale = baseLocale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString out;
  out.reserve(format.size() + 16);
  int nextArgument = 0;
  const qsizetype n = format.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = format.at(i);
    if (c != QLatin1Char('%')) {
      out.append(c);
      continue;
    }
    if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
      out.append(QLatin1Char('%'));
      ++i;
      continue;
    }
    // % [n$] [flags] [width] [.precision] [length] conversion
    qsizetype j = i + 1;
    // Stays -1 without "n$". Digits are read ahead with `k`: "%2$@" gives position 1, while in
    // "%12d" no "$" follows, so `j` stays put and the digits are skipped as a width.
    int position = -1;
    {
      qsizetype k = j;
      int number = 0;
      while (k < n && format.at(k).isDigit())
        number = number * 10 + format.at(k++).digitValue();
      if (k > j && k < n && format.at(k) == QLatin1Char('$')) {
        position = number - 1;
        j = k + 1;
      }
    }
    while (j < n && QStringLiteral("-+ #0'").contains(format.at(j)))
      ++j;
    while (j < n && format.at(j).isDigit())
      ++j;
    // -1 means none given, which `render` turns into 6; "%.f" gives 0.
    int precision = -1;
    if (j < n && format.at(j) == QLatin1Char('.')) {
      ++j;
      precision = 0;
      while (j < n && format.at(j).isDigit())
        precision = precision * 10 + format.at(j++).digitValue();
    }
    while (j < n && isLengthModifier(format.at(j)))
      ++j;
    // Only the "%" is copied and `i` stays, so the following characters are scanned as ordinary
    // text.
    if (j >= n || !QStringLiteral("@sdiuxXfFeEgGc").contains(format.at(j))) {
      out.append(c); // not a specifier we know: keep the text as written
      continue;
    }
    // A numbered specifier leaves the counter alone: "%2$@ %@" takes arguments 1 and then 0.
    const int index = position >= 0 ? position : nextArgument++;
    if (index < 0 || index >= arguments.size()) {
      out.append(format.mid(i, j - i + 1));
    } else {
      out.append(render(format.at(j), precision, arguments.at(index), locale));
    }
    i = j;
  }
  return out;
}

} // namespace olvu
