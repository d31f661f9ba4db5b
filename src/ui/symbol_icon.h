#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace olvu {

// The named monochrome symbols the windows draw (":/symbols/<name>.svg", our own drawings),
// rendered at a size in one colour. GUI thread (it paints).
class SymbolIcon {
public:
  // Whether a drawing exists for `name`.
  static bool exists(const QString& name);
  // The symbol filling `size` (device-independent pixels) at `devicePixelRatio`, every
  // painted pixel in `color` with the drawing's own coverage as alpha; a null pixmap for an
  // unknown name. Rendered pixmaps are kept in the pixmap cache.
  static QPixmap pixmap(const QString& name, QSize size, const QColor& color,
                        qreal devicePixelRatio = 1.0);
};

} // namespace olvu
