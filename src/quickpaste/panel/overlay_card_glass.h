#pragma once

#include "quickpaste/panel/quick_paste_panel_view_appearance.h"

#include <QRectF>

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

// Paints the glass of a card over the panel (the lock card, the confirmations): the panel's
// glass values for its settings, raised to the floors, in `card` with uniform corners and a
// thin white rim.
void paintOverlayCardGlass(QPainter& painter, const QRectF& card, double cornerRadius,
                           const QuickPastePanelViewAppearance& appearance,
                           const OverlayCardGlassFloors& floors = {});

} // namespace olvu
