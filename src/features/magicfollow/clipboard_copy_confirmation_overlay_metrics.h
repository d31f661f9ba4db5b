#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace olvu {

// The sizes of the copy confirmation card for one message.
namespace ClipboardCopyConfirmationOverlayMetrics {

inline constexpr double kMessageFontSize = 13;
inline constexpr double kMessageWidthLimit = 220;
inline constexpr double kMinimumCardSide = 112;
inline constexpr double kCardMargin = 8;
inline constexpr double kBadgeSide = 30;
inline constexpr double kSpacing = 9;
inline constexpr double kCornerRadius = 14;

struct Layout {
  double messageWidth = 0;
  QSizeF cardSize;
  QSizeF panelSize;
  bool operator==(const Layout&) const = default;
};

// The message's font: the interface face, 13 pt semibold.
QFont messageFont();
// The card for `message`: its text column as wide as the text (at most 220 pt), the card at
// least 112 pt square, the window 8 pt larger on every side.
Layout layout(const QString& message, const QFont& font = messageFont());

// Gap between the pointer and a card shown beside it.
inline constexpr double kPointerGap = 12;
// A card of `size` beside the pointer (y-up space): centred over it `kPointerGap` above, below
// it where the top of `visible` leaves no room, always inside `visible` (its left or bottom
// edge where it is larger).
QRectF frameBesidePointer(const QSizeF& size, const QPointF& pointer, const QRectF& visible);

} // namespace ClipboardCopyConfirmationOverlayMetrics
} // namespace olvu
