#pragma once

#include "model/desktop_pet_placement.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace olvu {

// The placement rules of the desktop pet, in Olvu's screen space (origin bottom left, y up;
// a panel's origin is its bottom-left corner). Pure: screens come in as frames.
namespace DesktopPetDockingPolicy {

constexpr double kDefaultMargin = 16;
constexpr double kDefaultHeight = 54;
constexpr double kDockThreshold = 2;
constexpr double kHiddenSideExposureReduction = 25;
constexpr double kDockedInset = 8;
constexpr double kCharacterPeek = 3;
// A pet peeking from the bottom edge is drawn this part of its body's height lower.
constexpr double kBottomPeekDrop = 0.18;

// The transparent margins between a panel's edges and the pet's body.
struct VisibleInsets {
  double left = 0, right = 0, top = 0, bottom = 0;
  static VisibleInsets of(const QSizeF& panel, double scale);
};

// A screen as the rules see it.
struct Screen {
  QRectF frame;
  QRectF visibleFrame;
};

// The visible body kept inside the visible frame, and off edges shared with other screens.
QPointF clampedVisibleOrigin(QPointF origin, const QSizeF& size, const Screen& screen,
                             const VisibleInsets& insets, const QList<QRectF>& screenFrames);
QPointF clampedFloatingPanelOriginAwayFromOtherScreens(QPointF origin, const QSizeF& panelSize,
                                                       const VisibleInsets& insets,
                                                       const QRectF& dockingScreenFrame,
                                                       const QList<QRectF>& screenFrames);
// The revealed position of a placement on a screen: clamped, a docked one snapped 8 points
// inside its edge.
std::optional<DesktopPetPlacement> normalizedPlacement(const std::optional<DesktopPetPlacement>&,
                                                       const Screen& screen, const QSizeF& size,
                                                       const VisibleInsets& insets,
                                                       const QList<QRectF>& screenFrames);
// The lower right corner of the visible frame.
DesktopPetPlacement defaultPlacement(const Screen& screen, double panelWidth);
// The edge a dropped pet docks to: the nearest within 2 points, ties to left, right, bottom;
// never one the screen shares with another of `screenFrames` (the hidden pet would hang over
// that screen in full view).
DesktopPetDockEdge resolvedDockEdge(QPointF origin, const QSizeF& size, const QRectF& screenFrame,
                                    const VisibleInsets& insets, bool autoHideAtEdge,
                                    const QList<QRectF>& screenFrames = {});
// The screen a drop at `point` lands on: the one holding it, else the nearest.
std::optional<int> screenIndexUnder(QPointF point, const QList<QRectF>& frames);
// Where a pet dropped with its panel at `origin` rests on `screen`: the body kept in the
// visible frame, snapped onto an edge of the screen within 2 points, docked there (see
// `resolvedDockEdge`), normalised.
DesktopPetPlacement droppedPlacement(QPointF origin, const QSizeF& size, const Screen& screen,
                                     const VisibleInsets& insets, const QList<QRectF>& screenFrames,
                                     bool autoHideAtEdge);
// How much of a hidden docked panel stays on screen: at the bottom, the top `characterPeek`
// points of the body as it is drawn while peeking (lowered by `kBottomPeekDrop`).
double hiddenSideVisibleLength(DesktopPetDockEdge edge, const QSizeF& size,
                               const VisibleInsets& insets, double characterPeek = kCharacterPeek);
// Where a docked, unrevealed pet's panel sits.
QPointF hiddenOrigin(const DesktopPetPlacement& placement, const QSizeF& size, const Screen& screen,
                     const VisibleInsets& insets, const QList<QRectF>& screenFrames);
// The screen holding the largest part of a rectangle; the earliest on equal areas.
std::optional<int> screenIndexContainingLargestAreaOf(const QRectF& rect,
                                                      const QList<QRectF>& frames);

} // namespace DesktopPetDockingPolicy

} // namespace olvu
