#pragma once

#include "platform/window_list.h"
#include "screenshot/capture/capture_display.h"

#include <optional>

namespace olvu {

// A window the overlay offers for a click: its part on the display in the overlay's points,
// that part's size in pixels and its application.
struct HoveredWindowCandidate {
  QRectF rect;
  QSize pixelSize;
  CaptureSourceApplicationInfo application;
  bool operator==(const HoveredWindowCandidate&) const = default;
};

namespace WindowPick {

inline constexpr double kMinimumOpacity = 0.05;
inline constexpr double kMinimumSidePoints = 24;

// The windows a click may pick, front first: not Olvu's own (by process or id), no docks or
// desktops, nothing hidden, on another desktop or nearly transparent.
QList<WindowListEntry> pickableWindows(const QList<WindowListEntry>& windows, qint64 ownProcessId,
                                       const QString& ownBundleId);

// The front-most pickable window whose part on `display` holds the pointer (the overlay's
// points) and is at least 24 points each way.
std::optional<HoveredWindowCandidate> candidateAt(const QList<WindowListEntry>& pickable,
                                                  const DisplayInfo& display,
                                                  const QPointF& viewPoint);

} // namespace WindowPick

} // namespace olvu
