#include "features/notebook/calculator_notebook_text.h"

#include "foundation/text/graphemes.h"

namespace olvu::notebook_text {

QString withLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QChar end : {QChar(u'\r'), QChar(u'\u0085'), QChar(u'\u2028'), QChar(u'\u2029')})
    text.replace(end, QLatin1Char('\n'));
  return text;
}

bool editFits(const QString& current, qsizetype from, qsizetype length, const QString& replacement,
              qsizetype limit) {
  if (from < 0 || length < 0 || from > current.size() || length > current.size() - from)
    return false;
  const qsizetype resultUnits = current.size() - length + replacement.size();
  // A character is at least one UTF-16 unit, so a short enough result needs no counting.
  if (resultUnits <= limit) return true;
  QString result = current;
  result.replace(from, length, replacement);
  return text::graphemeCount(result) <= limit;
}

} // namespace olvu::notebook_text
