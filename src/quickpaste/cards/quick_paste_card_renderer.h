#pragma once

#include "quickpaste/cards/quick_paste_card_presentation.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace olvu {

// The two card colours that follow the panel's light or dark palette.
struct QuickPasteCardColors {
  QColor selectedAccent{1, 128, 255};
  QColor topBar{159, 178, 196};
  friend bool operator==(const QuickPasteCardColors&, const QuickPasteCardColors&) = default;
};

// Paints a card from its presentation: no widget per card. The grid keeps the result and
// paints again only when the card's inputs, loaded state or colours change.
namespace QuickPasteCardRenderer {
// The families the card asks for; a missing one falls back to the system font.
inline const QString kTextFamily = QStringLiteral("Noto Sans CJK SC");
inline const QString kBadgeFamily = QStringLiteral("Inter");
inline const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

// A 200 × 146 point card (plus nothing: shadows stay inside), at the device pixel ratio.
QImage render(const QuickPasteCardPresentation& presentation, const QuickPasteCardInputs& inputs,
              const QuickPasteCardLoadedState& loaded, const QuickPasteCardColors& colors,
              qreal devicePixelRatio);
// Into a painter at the card's origin (benchmarks and the grid's fallback).
void paint(QPainter& painter, const QuickPasteCardPresentation& presentation,
           const QuickPasteCardInputs& inputs, const QuickPasteCardLoadedState& loaded,
           const QuickPasteCardColors& colors);
// The checkerboard behind images: 8 point cells, the top-left one in the alternate colour.
void paintCheckerboard(QPainter& painter, const QRectF& rect, double cellSize, const QColor& base,
                       const QColor& alternate);
// The drawn page with a question mark shown for a file without an icon.
void paintUnknownFileIcon(QPainter& painter, const QRectF& rect);
// Where the favourite star stands; text lines that reach its rows start after it.
QRectF favoriteBadgeRect();
// The boxes of a plain text card's masked characters (card points), where the particles of
// its secrets move; none while nothing is hidden.
QList<QRectF> spoilerAreas(const QuickPasteCardPresentation& presentation,
                           const QuickPasteCardInputs& inputs);
// Where the source badge (the application's icon and the type label) sits on the card.
QRectF sourceBadgeRect(const QuickPasteCardPresentation& presentation);
} // namespace QuickPasteCardRenderer

} // namespace olvu
