#pragma once

#include <QString>

namespace olvu {

// Rules for text entering the notebook editor, kept apart from the widgets so they can be
// tested as tables.
namespace notebook_text {

// Every line end the evaluator splits on (CR LF, CR, NEL, LS, PS) as a line feed, so the
// editor's blocks, the state's text and the evaluated lines count the same lines.
QString withLineFeeds(QString text);

// Whether replacing `length` UTF-16 units at `from` of `current` with `replacement` keeps the
// text within `limit` characters (grapheme clusters). A range outside the text is refused.
// An edit that would pass the limit is refused whole, never cut.
bool editFits(const QString& current, qsizetype from, qsizetype length, const QString& replacement,
              qsizetype limit);

} // namespace notebook_text
} // namespace olvu
