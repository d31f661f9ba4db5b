/*
 * Paints a display-only capsule with a symbol followed by a single line of text. The size hint
 * asks for the full text, and painting shortens the text with an ellipsis when the layout grants
 * less. Both measure with the same fixed font, not the widget's own, so they have to change
 * together.
 */
#include "features/filesearch/file_search_metadata_pill.h"

#include "features/filesearch/file_search_view_painting.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace olvu {

namespace {

constexpr double kSymbolSize = 10;
constexpr double kSpacing = 6;
constexpr double kPaddingX = 9;
constexpr double kPaddingY = 5;

QFont pillFont() {
  return interfaceFont(11);
}

} // namespace

FileSearchMetadataPill::FileSearchMetadataPill(const QString& icon, const QString& text,
                                               QWidget* parent)
    : QWidget(parent), icon_(icon), text_(text) {
  // Clicks on the pill go to the widget beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FileSearchMetadataPill::setText(const QString& text) {
  text_ = text;
  updateGeometry();
  update();
}

void FileSearchMetadataPill::setPrimaryTextColor(const QColor& color) {
  primaryText_ = color;
  update();
}

// A text 70 wide and 13 high gives 10 + 6 + 70 + 18 = 104 by 13 + 10 = 23.
QSize FileSearchMetadataPill::sizeHint() const {
  const QFontMetricsF metrics(pillFont());
  const double width = kSymbolSize + kSpacing + metrics.horizontalAdvance(text_) + 2 * kPaddingX;
  const double height = std::max(metrics.height(), kSymbolSize) + 2 * kPaddingY;
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void FileSearchMetadataPill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF area = QRectF(rect());
  paintCapsule(painter, area, withOpacity(Qt::black, 0.08), withOpacity(Qt::white, 0.10), 0.7);
  double x = area.left() + kPaddingX;
  const QPixmap symbol = SymbolIcon::pixmap(icon_, QSize(int(kSymbolSize), int(kSymbolSize)),
                                            withOpacity(primaryText_, 0.56), devicePixelRatioF());
  painter.drawPixmap(QPointF(x, area.center().y() - kSymbolSize / 2), symbol);
  x += kSymbolSize + kSpacing;
  painter.setFont(pillFont());
  painter.setPen(withOpacity(primaryText_, 0.72));
  // The extra 1 is slack against rounding, so a text that just fits is not elided. At a width of
  // 104 the text starts at 25 and gets 104 - 9 - 25 + 1 = 71 for its 70.
  const QRectF textArea(x, area.top(), area.right() - kPaddingX - x + 1, area.height());
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(pillFont()).elidedText(text_, Qt::ElideRight, textArea.width()));
}

} // namespace olvu
