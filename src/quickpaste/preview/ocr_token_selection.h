#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// Recognised text as pickable word tokens, and what a pick copies.
namespace OCRTokenSelection {

// Word-break segments with a word status (letters, numbers, ideographs, kana); spaces and
// punctuation are not tokens.
QStringList tokens(const QString& text);
// Not empty, and every scalar an ASCII letter or digit.
bool isASCIIWordToken(const QString& token);
// The picked tokens in picking order; indices out of range skipped.
QStringList orderedTokens(const QStringList& tokens, const QList<int>& selection);
// The picked tokens joined with one space only between two ASCII word tokens.
QString orderedText(const QStringList& tokens, const QList<int>& selection);

} // namespace OCRTokenSelection

// Click and drag over the chips: the first chip decides whether the drag selects or
// deselects; each chip changes at most once per drag.
class OCRTokenDragSelection {
public:
  // The token under the pointer (none: nothing happens). Returns whether `selection` changed.
  bool update(std::optional<int> index, QList<int>& selection);
  void reset();

private:
  enum class Mode { Select, Deselect };
  std::optional<Mode> mode_;
  QSet<int> handled_;
};

} // namespace olvu
