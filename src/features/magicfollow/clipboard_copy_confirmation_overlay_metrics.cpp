/*
 * Measures a message to size its card and window, and finds a place for a card near the pointer.
 */
#include "features/magicfollow/clipboard_copy_confirmation_overlay_metrics.h"

#include "ui/interface_font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace olvu::ClipboardCopyConfirmationOverlayMetrics {

QFont messageFont() {
  return interfaceFont(kMessageFontSize, QFont::DemiBold);
}

Layout layout(const QString& message, const QFont& font) {
  const QFontMetricsF metrics(font);
  // Without the wrap flag in a huge rectangle, this is the width the text takes when nothing
  // forces it to wrap.
  const double natural = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, message).width();
  Layout out;
  // Rounding up and adding 2 keeps text that just fits from wrapping: 100.3 becomes 103, while 300
  // is held at 220 and wraps.
  out.messageWidth = std::min(std::max(std::ceil(natural) + 2, 1.0), kMessageWidthLimit);
  const double height = metrics
                            .boundingRect(QRectF(0, 0, out.messageWidth, 1e6),
                                          Qt::TextWordWrap | Qt::AlignHCenter, message)
                            .height();
  // 67: the badge, the gap and the card's own padding around the column.
  out.cardSize = QSizeF(std::max(out.messageWidth + 20, kMinimumCardSide),
                        std::max(std::ceil(height) + 2 + 67, kMinimumCardSide));
  out.panelSize = out.cardSize + QSizeF(2 * kCardMargin, 2 * kCardMargin);
  return out;
}

QRectF frameBesidePointer(const QSizeF& size, const QPointF& pointer, const QRectF& visible) {
  const double w = size.width();
  const double h = size.height();
  double y = pointer.y() + kPointerGap;
  // In y-up space bottom() is the upper edge. With the pointer at 1000, a height of 128 and the
  // edge at 1080, 1012 + 128 passes it, so the card drops to 860.
  if (y + h > visible.bottom()) y = pointer.y() - kPointerGap - h;
  const double x = std::max(std::min(pointer.x() - w / 2, visible.right() - w), visible.left());
  y = std::max(std::min(y, visible.bottom() - h), visible.top());
  return QRectF(x, y, w, h);
}

} // namespace olvu::ClipboardCopyConfirmationOverlayMetrics
