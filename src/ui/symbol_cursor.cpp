/*
 * Paints mouse cursors from the symbol drawings and keeps each one in a table by name, so a later
 * request for the same name gets the stored cursor without painting.
 */
#include "ui/symbol_cursor.h"

#include "ui/symbol_icon.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace olvu {

QCursor symbolCursor(const QString& name) {
  static QHash<QString, QCursor> made;
  if (const auto found = made.constFind(name); found != made.constEnd()) return *found;
  constexpr int kSide = 24;
  constexpr int kSymbol = 16;
  QPixmap image(kSide, kSide);
  image.fill(Qt::transparent);
  const QPixmap symbol = SymbolIcon::pixmap(name, QSize(kSymbol, kSymbol), Qt::black);
  if (!symbol.isNull()) {
    QPainter painter(&image);
    // A light halo keeps the dark symbol readable over dark pictures.
    const QPixmap halo = SymbolIcon::pixmap(name, QSize(kSymbol, kSymbol), Qt::white);
    // (24 - 16) / 2 = 4, so the symbol covers pixels 4 to 19 and the halo's one-pixel shifts stay
    // inside the image.
    const int at = (kSide - kSymbol) / 2;
    for (const QPoint shift : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
      painter.drawPixmap(QPoint(at, at) + shift, halo);
    painter.drawPixmap(at, at, symbol);
  }
  const QCursor cursor(image, kSide / 2, kSide / 2);
  made.insert(name, cursor);
  return cursor;
}

} // namespace olvu
