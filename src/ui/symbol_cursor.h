#pragma once

#include <QCursor>
#include <QString>

namespace olvu {

// A cursor showing one of our symbols: a 24 x 24 transparent image with the symbol drawn
// 16 px large in its middle, hot spot in the centre. An unknown symbol gives the empty image.
// Made once per name. GUI thread.
QCursor symbolCursor(const QString& name);

} // namespace olvu
