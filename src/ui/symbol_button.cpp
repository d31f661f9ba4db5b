/*
 * Draws a tinted symbol centred in a button that takes no focus from clicks or Tab, repainting
 * whenever the symbol or colour is set.
 */
#include "ui/symbol_button.h"

#include "ui/symbol_icon.h"

#include <QPainter>

#include <cmath>

namespace olvu {

SymbolButton::SymbolButton(const QString& symbol, double symbolSize, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), symbolSize_(symbolSize) {
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::NoFocus);
}

void SymbolButton::setSymbol(const QString& symbol) {
  symbol_ = symbol;
  update();
}

void SymbolButton::setColor(const QColor& color) {
  color_ = color;
  update();
}

QSize SymbolButton::sizeHint() const {
  // Leaves about 4 points around the symbol: a size of 13 gives a side of 21.
  const int side = int(std::ceil(symbolSize_)) + 8;
  return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent*) {
  const int side = int(std::round(symbolSize_));
  const QPixmap pixmap =
      SymbolIcon::pixmap(symbol_, QSize(side, side), color_, devicePixelRatioF());
  if (pixmap.isNull()) return;
  QPainter painter(this);
  const QRectF target((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  // The source rectangle is in the pixmap's own pixels, so a denser pixmap is scaled into the
  // logical target.
  painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

} // namespace olvu
