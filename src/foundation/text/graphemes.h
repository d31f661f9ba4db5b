#pragma once

#include <QString>
#include <QStringList>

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

} // namespace olvu::text
