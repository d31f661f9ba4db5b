/*
 * Draws a capsule-shaped push button with a symbol to the left of its title, and leaves clicking
 * to QAbstractButton. The title lives in the base class's text, which both the size hint and the
 * painting measure, so a new title needs a new layout as well as a repaint. The colours are worked
 * out on each paint from the prominent flag and the two colours the owner sets.
 */
#include "features/filesearch/file_search_action_button.h"

#include "features/filesearch/file_search_view_painting.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace olvu {

namespace {

constexpr double kFontSize = 12;
constexpr double kSymbolSize = 12;
constexpr double kSymbolSpacing = 5;
constexpr double kPaddingX = 12;
constexpr double kPaddingY = 8;

} // namespace

FileSearchActionButton::FileSearchActionButton(const QString& title, const QString& systemImage,
                                               bool isProminent, QWidget* parent)
    : QAbstractButton(parent), systemImage_(systemImage), prominent_(isProminent) {
  setText(title);
  setAccessibleName(title);
  setFont(interfaceFont(kFontSize, QFont::Medium));
  setCursor(Qt::PointingHandCursor);
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
}

// The accessible name is stored apart from the text and has to be set with it. updateGeometry
// makes the layout ask for the new sizeHint.
void FileSearchActionButton::setTitle(const QString& title) {
  setText(title);
  setAccessibleName(title);
  updateGeometry();
  update();
}

void FileSearchActionButton::setColors(const QColor& tint, const QColor& primaryTextColor) {
  tint_ = tint;
  primaryText_ = primaryTextColor;
  update();
}

// The primary text colour has no effect on a prominent button, just as the tint has none on a
// plain one in fillColor.
QColor FileSearchActionButton::labelColor() const {
  return prominent_ ? withOpacity(Qt::white, 0.97) : withOpacity(primaryText_, 0.86);
}

QColor FileSearchActionButton::fillColor() const {
  return prominent_ ? withOpacity(tint_, 0.92) : withOpacity(Qt::white, 0.08);
}

// A title 60 wide and 15 high gives 12 + 5 + 60 + 24 = 101 by 15 + 16 = 31. Rounding up keeps a
// fractional text width from being cut.
QSize FileSearchActionButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double width =
      kSymbolSize + kSymbolSpacing + metrics.horizontalAdvance(text()) + 2 * kPaddingX;
  const double height = std::max(metrics.height(), kSymbolSize) + 2 * kPaddingY;
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void FileSearchActionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect());
  paintCapsule(painter, area, fillColor(), withOpacity(Qt::white, prominent_ ? 0.14 : 0.12), 0.8);
  // Symbol and title centred together.
  const QFontMetricsF metrics(font());
  // In a button 121 wide, a title of 60 makes a label of 77, which starts at 60.5 - 38.5 = 22. The
  // title is not elided, so in a button narrower than the label x turns negative and both ends are
  // cut.
  const double labelWidth = kSymbolSize + kSymbolSpacing + metrics.horizontalAdvance(text());
  double x = area.center().x() - labelWidth / 2;
  const QColor color = labelColor();
  const QPixmap symbol = SymbolIcon::pixmap(systemImage_, QSize(int(kSymbolSize), int(kSymbolSize)),
                                            color, devicePixelRatioF());
  painter.drawPixmap(QPointF(x, area.center().y() - kSymbolSize / 2), symbol);
  x += kSymbolSize + kSymbolSpacing;
  painter.setFont(font());
  painter.setPen(color);
  painter.drawText(QRectF(x, area.top(), area.right() - x, area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace olvu
