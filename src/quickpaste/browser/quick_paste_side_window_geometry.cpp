/*
 * Converts a widget's geometry between Qt's coordinates and ScreenSpace, with the primary
 * display's Qt geometry as the reference in both directions.
 */
#include "quickpaste/browser/quick_paste_side_window_geometry.h"

#include "quickpaste/panel/quick_paste_panel_placement.h"

#include <QWidget>

namespace olvu::QuickPasteSideWindowGeometry {

QRectF frame(const QWidget& window, const Screens& screens) {
  // Without a native window or a geometry there is no place to report, and the empty result makes
  // screen() return none.
  if (!window.testAttribute(Qt::WA_WState_Created) && window.geometry().isEmpty()) return {};
  return ScreenSpace::fromQt(QRectF(window.geometry()), screens.primaryQtGeometry());
}

std::optional<DisplayInfo> screen(const QWidget& window, const Screens& screens) {
  const QRectF f = frame(window, screens);
  if (f.isEmpty()) return std::nullopt;
  return QuickPastePanelPlacement::displayOfFrame(f, screens.displays());
}

void setFrame(QWidget& window, const QRectF& frame, const Screens& screens) {
  // toAlignedRect rounds outwards, so a fractional frame is never cut short.
  window.setGeometry(ScreenSpace::toQt(frame, screens.primaryQtGeometry()).toAlignedRect());
}

} // namespace olvu::QuickPasteSideWindowGeometry
