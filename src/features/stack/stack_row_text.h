#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace olvu {

// A row's preview text cut to at most two lines of `width`, the second one elided when more
// follows; line breaks in the text start new lines.
QStringList stackRowTextLines(const QString& text, const QFont& font, int width);

// What a text row shows of an item's text: its start (no more than a row can show, so a huge
// text is never laid out whole), with every sensitive span in it drawn as blocks while
// `masking` is on, as the cards draw them. The empty text reads `emptyText`.
QString stackRowDisplayText(const QString& plainText, bool masking, const QString& emptyText);

} // namespace olvu
