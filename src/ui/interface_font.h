#pragma once

#include <QFont>

namespace olvu {

// The interface typeface (Noto Sans CJK SC, which covers Latin and Chinese alike) at a
// size in the design's points. The design's points are this toolkit's pixels at 96 dpi, so
// the size is given to Qt as three quarters of it in Qt's points.
QFont interfaceFont(double designPoints, QFont::Weight weight = QFont::Normal);

} // namespace olvu
