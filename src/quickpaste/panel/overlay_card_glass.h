#pragma once

#include "quickpaste/panel/quick_paste_panel_view_appearance.h"

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPainter;

namespace olvu {

// The lowest glass values a card keeps, so that it stays legible however transparent the
// panel is; zero floors let the card follow the panel's transparency.
struct OverlayCardGlassFloors {
  double tintOpacity = 0;
  double materialOpacity = 0;
  double overlayOpacityScale = 0;
  double highlightOpacityScale = 0;
};

// The floors of the cards that must stay legible whatever the panel's transparency (the lock
// card, the launch invitation).
inline constexpr OverlayCardGlassFloors kLegibleOverlayCardGlassFloors{.tintOpacity = 0.18,
                                                                       .materialOpacity = 0.72,
                                                                       .overlayOpacityScale = 0.42,
                                                                       .highlightOpacityScale =
                                                                           0.58};

// Paints the glass of a card over the panel (the lock card, the confirmations): the panel's
// glass values for its settings, raised to the floors, in `card` with uniform corners and a
// thin white rim; in the light scheme over the light material, so black words read on it.
void paintOverlayCardGlass(QPainter& painter, const QRectF& card, double cornerRadius,
                           const QuickPastePanelViewAppearance& appearance,
                           const OverlayCardGlassFloors& floors = {});

// Whether light text reads better than dark text on that glass as it comes out over the
// panel's dark surface. The material under every glass here is a dark tone, so the panel
// theme alone does not say whether the glass is light or dark.
bool overlayCardGlassTakesLightText(const QuickPastePanelViewAppearance& appearance,
                                    const OverlayCardGlassFloors& floors, const QSize& cardSize,
                                    const QColor& lightText, const QColor& darkText);

// The header row of a card with a badge (the confirmations, the launch invitation): room for
// the 34-point badge, then the title over the wrapping message, in the cards' fonts.
inline constexpr int kOverlayCardBadgeSize = 34;
QHBoxLayout* overlayCardHeader(QLabel& title, QLabel& message);
// The badge at `topLeft`: a rounded square in `fill` with a thin white rim of `rimAlpha`, the
// symbol centred in white.
void paintOverlayCardBadge(QPainter& painter, const QPointF& topLeft, const QColor& fill,
                           int rimAlpha, const QString& symbol, const QColor& symbolColour,
                           qreal devicePixelRatio);

} // namespace olvu
