#pragma once

#include "platform/screens.h"

#include <QRectF>

#include <optional>

class QWidget;

namespace olvu {

// Where a top-level widget is, in Olvu's screen space, and on which display.
namespace QuickPasteSideWindowGeometry {

QRectF frame(const QWidget& window, const Screens& screens);
std::optional<DisplayInfo> screen(const QWidget& window, const Screens& screens);
// Places the widget's outer frame at `frame` (Olvu's space).
void setFrame(QWidget& window, const QRectF& frame, const Screens& screens);

} // namespace QuickPasteSideWindowGeometry
} // namespace olvu
