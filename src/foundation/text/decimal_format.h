#pragma once

#include <QString>

namespace olvu::text {

// The locale the user's region settings name for numbers (LC_ALL, LC_NUMERIC, LANG), in
// ICU form ("en_US"); not the interface language.
QString systemNumberLocale();

// `value` in the locale's decimal style with 0 to `maxFractionDigits` fraction digits,
// rounded half to even, thousands grouped exactly when `grouping` is set. Empty when the
// value cannot be formatted. One formatter is kept per thread, locale, grouping and digits.
QString formattedDecimal(double value, bool grouping, int maxFractionDigits,
                         const QString& localeId);

} // namespace olvu::text
