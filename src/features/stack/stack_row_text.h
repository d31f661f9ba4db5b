#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace olvu {

// A row's preview text cut to at most two lines of `width`, the second one elided when more
// follows; line breaks in the text start new lines.
QStringList stackRowTextLines(const QString& text, const QFont& font, int width);

} // namespace olvu
