#include "features/stack/stack_row_text.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace olvu {

QStringList stackRowTextLines(const QString& text, const QFont& font, int width) {
  QString laidOut = text;
  laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(laidOut, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  int secondStart = -1;
  for (int i = 0; i < 2; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (i == 1) secondStart = line.textStart();
    lines << laidOut.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
  }
  const bool more = layout.createLine().isValid();
  layout.endLayout();
  if (more && secondStart >= 0) {
    QString rest = laidOut.mid(secondStart);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    lines[1] = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
  }
  if (lines.isEmpty()) lines << QString();
  return lines;
}

} // namespace olvu
