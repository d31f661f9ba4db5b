/*
 * Formats numbers with ICU formatters that are built on first use and then kept for the thread,
 * which spares a lock.
 */
#include "foundation/text/decimal_format.h"

#include "foundation/text/icu_string.h"

#include <QHash>
#include <QLocale>

#include <unicode/numberformatter.h>

#include <memory>

namespace olvu::text {

QString systemNumberLocale() {
  return QLocale::system().name();
}

QString formattedDecimal(double value, bool grouping, int maxFractionDigits,
                         const QString& localeId) {
  using icu::number::LocalizedNumberFormatter;
  using icu::number::NumberFormatter;
  using icu::number::Precision;
  thread_local QHash<QString, std::shared_ptr<LocalizedNumberFormatter>> formatters;
  // Holds every setting the formatter is built from: "en_US", grouping and 2 digits give
  // "en_US|g2". A new setting must join the key, or calls would share a wrong formatter.
  const QString key = localeId + QLatin1Char('|') + QLatin1Char(grouping ? 'g' : 'n') +
                      QString::number(maxFractionDigits);
  std::shared_ptr<LocalizedNumberFormatter>& formatter = formatters[key];
  if (!formatter) {
    // Half-even takes 0.125 to 0.12 and 0.375 to 0.38 at two digits. ON_ALIGNED also groups
    // four-digit numbers in locales that by default leave them whole.
    formatter = std::make_shared<LocalizedNumberFormatter>(
        NumberFormatter::with()
            .precision(Precision::minMaxFraction(0, maxFractionDigits))
            .roundingMode(UNUM_ROUND_HALFEVEN)
            .grouping(grouping ? UNUM_GROUPING_ON_ALIGNED : UNUM_GROUPING_OFF)
            .locale(icu::Locale(localeId.toUtf8().constData())));
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter->formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) return {};
  return fromIcu(text);
}

} // namespace olvu::text
