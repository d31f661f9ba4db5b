/*
 * Computes a row's look and its date line as plain values, without touching a widget. forState
 * maps the two flags and the accent to translucent colours, so the row can ask afresh at each
 * paint. The date function derives its format from the locale's own long one.
 */
#include "features/filesearch/file_search_result_row_style.h"

#include "features/filesearch/file_search_view_painting.h"

#include <QRegularExpression>

namespace olvu {

FileSearchResultRowStyle FileSearchResultRowStyle::forState(bool selected, bool hovered,
                                                            const QColor& accent) {
  const QColor white(Qt::white);
  const QColor black(Qt::black);
  FileSearchResultRowStyle style;
  // Selected is tested first: a row both selected and hovered gets 0.20, not 0.18.
  style.tileFill = withOpacity(white, selected ? 0.20 : hovered ? 0.18 : 0.11);
  style.tileBorder = selected ? withOpacity(accent, 0.54) : withOpacity(white, 0.12);
  style.tileBorderWidth = selected ? 1.0 : 0.8;
  if (selected) {
    style.cardGradientStart = withOpacity(accent, 0.22);
    style.cardGradientEnd = withOpacity(accent, 0.08);
    style.cardBorder = withOpacity(accent, 0.78);
    style.cardBorderWidth = 1.2;
  } else {
    style.cardGradientStart = withOpacity(white, hovered ? 0.16 : 0.11);
    style.cardGradientEnd = withOpacity(black, hovered ? 0.06 : 0.08);
    style.cardBorder = withOpacity(white, hovered ? 0.20 : 0.10);
    style.cardBorderWidth = 0.9;
  }
  return style;
}

std::optional<QString> fileSearchModifiedDateText(const std::optional<QDateTime>& date,
                                                  const QLocale& locale) {
  if (!date || !date->isValid()) return std::nullopt;
  const QDateTime local = date->toLocalTime();
  // The locale's long date without the weekday and with the month abbreviated: Qt has no
  // medium date format of its own.
  QString format = locale.dateFormat(QLocale::LongFormat);
  // Takes out the weekday with the comma and spaces around it. "dddd, MMMM d, yyyy" becomes " MMMM
  // d, yyyy", then " MMM d, yyyy"; the leading space is trimmed below.
  static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,，、]?\\s*"));
  format.replace(weekday, QStringLiteral(" "));
  format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  const QString day = locale.toString(local.date(), format.trimmed());
  return day + QLatin1Char(' ') + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace olvu
