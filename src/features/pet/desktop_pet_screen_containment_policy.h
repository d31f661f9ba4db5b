#pragma once

#include "features/pet/desktop_pet_docking_policy.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace olvu {

// Where a docked, hidden pet's panel belongs after a move: the screen that owns its body,
// the edge of that screen it is nearer to, and the hidden origin that leaves the peek on
// screen. Olvu's screen space (y up). Pure.
namespace DesktopPetScreenContainmentPolicy {

struct HiddenVisibleLengths {
  double left = 0, right = 0, bottom = 0;
};

struct NormalizedHiddenPlacement {
  QRectF screenFrame;
  QPointF placement;   // the revealed origin to keep in the placement
  QPointF panelOrigin; // where the panel hangs while hidden
  DesktopPetDockEdge dockEdge = DesktopPetDockEdge::None;
};

std::optional<NormalizedHiddenPlacement>
normalizedHiddenPlacement(const QRectF& panelFrame, DesktopPetDockEdge dockEdge,
                          const DesktopPetDockingPolicy::VisibleInsets& insets,
                          const QList<QRectF>& screenFrames, const HiddenVisibleLengths& lengths,
                          const std::optional<QRectF>& preferredScreenFrame);
// The screen sharing the largest area with the body (within 0.5: the nearer centre, then
// the earlier screen). `screenFrames` must not be empty.
QRectF owningScreenFrame(const QRectF& body, const QList<QRectF>& screenFrames);
DesktopPetDockEdge nearestDockEdge(const QRectF& body, const QRectF& screen);
// A side-docked pet goes to the side of its screen it is nearer to; bottom stays; none
// becomes the nearest edge.
DesktopPetDockEdge normalizedDockEdge(DesktopPetDockEdge requested, const QRectF& body,
                                      const QRectF& screen);
// Both frames within 0.5 points in origin and size.
bool sameFrame(const QRectF& a, const QRectF& b);

} // namespace DesktopPetScreenContainmentPolicy

} // namespace olvu
