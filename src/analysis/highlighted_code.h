#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

namespace olvu {

// A code text with its highlighting, as a plain value: made on the highlighting worker,
// drawn on the GUI thread. Every character is covered by some range (font and spacing ride
// on each), so a view can lay the text out from the ranges alone.
struct HighlightedCode {
  QString text;
  QList<QTextLayout::FormatRange> formats;
};

} // namespace olvu
