#pragma once

#include "platform/screens.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace olvu {

// Where a panel sits on its screen: centred in the work area, or centred horizontally on
// the whole display with its bottom edge a fixed distance above the display's bottom.
enum class QuickPastePanelPositionStyle { BottomCenter = 0, Center = 1 };

// Geometry of panel placement, in Olvu's screen space (bottom-left origin, y up).
namespace QuickPastePanelPlacement {

// The frame a window of `size` takes at its anchor on `screen`. Without a screen the window
// keeps `currentOrigin`. A negative spacing counts as 0.
QRectF fixedPositionFrame(QuickPastePanelPositionStyle style, const QSizeF& size,
                          const std::optional<DisplayInfo>& screen, double bottomSpacing,
                          const QPointF& currentOrigin);
// True when the frame is empty or touches none of the displays: only then does a change of
// the display layout move a visible panel.
bool shouldForcePosition(const QRectF& frame, const QList<DisplayInfo>& displays);
// The first display whose whole frame holds the point.
std::optional<DisplayInfo> displayContaining(const QPointF& point,
                                             const QList<DisplayInfo>& displays);
// The display that holds most of the frame (none when it touches none).
std::optional<DisplayInfo> displayOfFrame(const QRectF& frame, const QList<DisplayInfo>& displays);

} // namespace QuickPastePanelPlacement
} // namespace olvu
