/*
 * Prepares preview text for a stack row in two independent steps: one shortens an item's text and
 * masks it on request, the other breaks a text into at most two lines for a given font and width.
 */
#include "features/stack/stack_row_text.h"

#include "analysis/sensitive_content_detector.h"
#include "analysis/sensitive_content_masking_policy.h"
#include "foundation/text/graphemes.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace olvu {

QStringList stackRowTextLines(const QString& text, const QFont& font, int width) {
  QString laidOut = text;
  // QTextLayout breaks at a line separator but not at '\n'. The swap is one character for one, so
  // line positions index this string directly.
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
  // The second line is rebuilt from everything after the first: "a\nb\nc" gives "a" and "b c",
  // with an ellipsis only where that exceeds the width.
  if (more && secondStart >= 0) {
    QString rest = laidOut.mid(secondStart);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    lines[1] = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
  }
  if (lines.isEmpty()) lines << QString();
  return lines;
}

QString stackRowDisplayText(const QString& plainText, bool masking, const QString& emptyText) {
  // Two lines of a 320-point row hold far fewer characters; the cards read as much.
  constexpr qsizetype kShownGraphemes = 496;
  if (plainText.isEmpty()) return emptyText;
  const QString head = text::graphemePrefix(plainText, kShownGraphemes);
  if (!masking) return head;
  return SensitiveContentMaskingPolicy::maskedString(
      head, true, SensitiveContentDetector::matches(head), SensitiveContentRevealRanges{});
}

} // namespace olvu
