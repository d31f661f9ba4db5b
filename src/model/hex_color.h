#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

namespace olvu {

// The opaque colour of a six-digit RGB hex text ("0180FF", "#0180ff", blanks around it
// allowed); `fallback` for anything else (empty, three or eight digits, a non-hex character).
QColor hexColor(QStringView hex, const QColor& fallback);
// The colour's sRGB red, green and blue as six upper-case hex digits without "#", each
// channel rounded (halves away from zero) and kept within 0...255 (a colour of a wider
// gamut still gives six digits).
QString hexString(const QColor& colour);

} // namespace olvu
