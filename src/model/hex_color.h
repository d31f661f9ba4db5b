#pragma once

#include <QColor>
#include <QStringView>

namespace olvu {

// The opaque colour of a six-digit RGB hex text ("0180FF", "#0180ff", blanks around it
// allowed); `fallback` for anything else (empty, three or eight digits, a non-hex character).
QColor hexColor(QStringView hex, const QColor& fallback);

} // namespace olvu
