/*
 * Filters the window list to what a click may pick, then finds the window under the pointer. Both
 * steps keep the list's front-first order, so the first match is the one on top.
 */
#include "screenshot/capture/window_pick.h"

#include <cmath>

namespace olvu::WindowPick {

QList<WindowListEntry> pickableWindows(const QList<WindowListEntry>& windows, qint64 ownProcessId,
                                       const QString& ownBundleId) {
  QList<WindowListEntry> result;
  for (const WindowListEntry& w : windows) {
    if (w.frame.isEmpty() || w.isDockOrDesktop || w.isHidden || w.isOnOtherDesktop) continue;
    if (w.opacity < kMinimumOpacity) continue;
    // A process id of zero or an empty bundle id turns its check off.
    if (ownProcessId != 0 && w.processId == ownProcessId) continue;
    if (!ownBundleId.isEmpty() && w.application.bundleId == ownBundleId) continue;
    result.append(w);
  }
  return result;
}

std::optional<HoveredWindowCandidate> candidateAt(const QList<WindowListEntry>& pickable,
                                                  const DisplayInfo& display,
                                                  const QPointF& viewPoint) {
  const double s = display.scale > 0 ? display.scale : 1.0;
  const QRect d = displayDevicePixelRect(display);
  // Into device pixels, as the window frames are: at scale 2 on a display starting at x 2560, view
  // x 100 becomes 2760.
  const QPointF pointer(d.x() + viewPoint.x() * s, d.y() + viewPoint.y() * s);
  for (const WindowListEntry& w : pickable) {
    const QRect x = w.frame.intersected(d);
    if (x.isEmpty() || !QRectF(x).contains(pointer)) continue;
    // A sliver does not block the search, which goes on to the windows behind.
    if (x.width() / s < kMinimumSidePoints || x.height() / s < kMinimumSidePoints) continue;
    // Rounded outwards to whole points: 100 pixels at scale 1.5 are 66.7 points, so 67, and
    // `pixelSize` then says 101.
    const QRect view =
        QRectF((x.x() - d.x()) / s, (x.y() - d.y()) / s, x.width() / s, x.height() / s)
            .toAlignedRect();
    HoveredWindowCandidate c;
    c.rect = QRectF(view);
    c.pixelSize = QSize(int(std::lround(view.width() * s)), int(std::lround(view.height() * s)));
    if (!w.application.bundleId.isEmpty()) c.application.bundleIdentifier = w.application.bundleId;
    if (!w.application.name.isEmpty())
      c.application.localizedName = w.application.name;
    else if (!w.ownerName.isEmpty())
      c.application.localizedName = w.ownerName;
    return c;
  }
  return std::nullopt;
}

} // namespace olvu::WindowPick
