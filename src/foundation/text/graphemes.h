#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace olvu::text {

// Characters as the user sees them: extended grapheme clusters, so that a letter with a
// combining accent, a flag or a family emoji counts once.

// Number of grapheme clusters in the text.
qsizetype graphemeCount(const QString& text);

// The first `count` grapheme clusters of the text (the whole text when it has fewer; an
// empty text for a count of 0 or less). Never splits a cluster.
QString graphemePrefix(const QString& text, qsizetype count);

// The clusters of the text, in order.
QStringList graphemes(const QString& text);
// The same as views into `text` (which must outlive them): no copies.
QList<QStringView> graphemeViews(const QString& text);

// The first code point of a character (a lone surrogate stands for itself); 0 when empty.
char32_t firstScalar(QStringView character);

// Calls `test` on every code point of the character; false for an empty one.
template <class Test> bool everyScalar(QStringView character, Test test) {
  if (character.isEmpty()) return false;
  for (qsizetype i = 0; i < character.size(); ++i) {
    char32_t c = character.at(i).unicode();
    if (character.at(i).isHighSurrogate() && i + 1 < character.size() &&
        character.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(character.at(i), character.at(i + 1));
      ++i;
    }
    if (!test(c)) return false;
  }
  return true;
}

} // namespace olvu::text
