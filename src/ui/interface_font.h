#pragma once

#include <QFont>

namespace olvu {

// The interface typeface (Noto Sans CJK SC, which covers Latin and Chinese alike) at a
// size in the design's points. The design's points are this toolkit's pixels at 96 dpi, so
// the size is given to Qt as three quarters of it in Qt's points.
QFont interfaceFont(double designPoints, QFont::Weight weight = QFont::Normal);

// Opens the typeface's files and shapes a line of Latin and Chinese in each weight the views
// use, on the calling thread: fonts are loaded and cached per thread, and the first view that
// lays out text in a weight otherwise pays for it (tens of milliseconds of the first summons).
void warmInterfaceFont();

} // namespace olvu
