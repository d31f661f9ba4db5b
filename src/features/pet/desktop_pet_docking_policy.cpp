/*
 * Computes window origins for a floating, docked or hidden pet from the panel size, its insets and
 * the screen frames, and keeps no state. The insets are the part of the panel that may lie beyond
 * a limit, so distances are measured from the rectangle inside them. The vertical axis points up,
 * which puts the Bottom edge at a frame's top(). A drop runs through clamping, snapping, the
 * choice of an edge and normalizing; hiddenOrigin() then turns a docked placement into one partly
 * off the screen.
 */
#include "features/pet/desktop_pet_docking_policy.h"

#include <algorithm>
#include <cmath>

namespace olvu::DesktopPetDockingPolicy {

VisibleInsets VisibleInsets::of(const QSizeF& panel, double scale) {
  // Scales below 2 count as 2. At scale 1 a 224-wide panel gives b = 12 and an inset of 12 + 0.12
  // * 200 = 36. A panel narrower than 2 * b keeps just b, because the remainder is held at zero.
  const double b = 6 * std::max(scale, 2.0);
  const double h = b + 0.12 * std::max(panel.width() - 2 * b, 0.0);
  const double v = b + 0.12 * std::max(panel.height() - 2 * b, 0.0);
  return {h, h, v, v};
}

namespace {
// Negative when the ranges are apart: 0 to 10 and 12 to 20 give -2. Callers ask for more than 0.5,
// so touching at a corner is not an overlap.
double overlap(double a0, double a1, double b0, double b1) {
  return std::min(a1, b1) - std::max(a0, b0);
}
bool near(double a, double b) {
  return std::abs(a - b) <= 0.5;
}
} // namespace

// Keeps the pet from reaching over a border shared with another screen. Sides without a neighbour
// are not limited here, and an empty screen or panel returns the origin unchanged.
QPointF clampedFloatingPanelOriginAwayFromOtherScreens(QPointF origin, const QSizeF& size,
                                                       const VisibleInsets& in,
                                                       const QRectF& dockingScreenFrame,
                                                       const QList<QRectF>& screenFrames) {
  const QRectF d = dockingScreenFrame.normalized();
  if (d.isEmpty() || size.width() <= 0 || size.height() <= 0) return origin;
  QList<QRectF> others;
  for (const QRectF& raw : screenFrames) {
    const QRectF f = raw.normalized();
    // The docking screen is in the list too and is recognised by its frame, since no ID is at
    // hand.
    if (near(f.x(), d.x()) && near(f.y(), d.y()) && near(f.width(), d.width()) &&
        near(f.height(), d.height()))
      continue;
    others.append(f);
  }
  double x = origin.x(), y = origin.y();
  const double w = size.width(), h = size.height();
  for (const QRectF& f : others)
    if (near(f.right(), d.left()) && overlap(f.top(), f.bottom(), d.top(), d.bottom()) > 0.5) {
      // With the border at 1920 and an inset of 36, an origin of 1870 puts the pet at 1906, so it
      // moves to 1884. The limit depends only on this screen, so one neighbour is enough.
      if (d.left() > x + in.left) x = d.left() - in.left;
      break;
    }
  for (const QRectF& f : others)
    if (near(f.left(), d.right()) && overlap(f.top(), f.bottom(), d.top(), d.bottom()) > 0.5) {
      // For a 224-wide panel with an inset of 36 the pet ends at x + 188. Against a border at 1920
      // an origin of 1800 is drawn back to 1732.
      if (d.right() < x + w - in.right) x = d.right() - (w - in.right);
      break;
    }
  // In y-up space a rect's top() is its minimum y and bottom() its maximum.
  for (const QRectF& f : others)
    if (near(f.bottom(), d.top()) && overlap(f.left(), f.right(), d.left(), d.right()) > 0.5) {
      if (d.top() > y + in.bottom) y = d.top() - in.bottom;
      break;
    }
  for (const QRectF& f : others)
    if (near(f.top(), d.bottom()) && overlap(f.left(), f.right(), d.left(), d.right()) > 0.5) {
      if (d.bottom() < y + h - in.top) y = d.bottom() - (h - in.top);
      break;
    }
  return {x, y};
}

QPointF clampedVisibleOrigin(QPointF origin, const QSizeF& size, const Screen& screen,
                             const VisibleInsets& in, const QList<QRectF>& screenFrames) {
  const QRectF& vf = screen.visibleFrame;
  double x = std::max(origin.x(), vf.left() - in.left);
  // The right and upper limits are applied last, so they win when the panel is too large for the
  // visible area. The neighbour test that follows uses the full frame, not the visible one.
  x = std::min(x, vf.right() - (size.width() - in.right));
  double y = std::max(origin.y(), vf.top() - in.bottom);
  y = std::min(y, vf.bottom() - (size.height() - in.top));
  return clampedFloatingPanelOriginAwayFromOtherScreens({x, y}, size, in, screen.frame,
                                                        screenFrames);
}

std::optional<DesktopPetPlacement>
normalizedPlacement(const std::optional<DesktopPetPlacement>& placement, const Screen& screen,
                    const QSizeF& size, const VisibleInsets& in,
                    const QList<QRectF>& screenFrames) {
  // An empty placement is the only input with an empty result; droppedPlacement() relies on this
  // when it dereferences.
  if (!placement) return std::nullopt;
  const double w = size.width(), h = size.height();
  const QPointF origin(placement->x, placement->y);
  if (placement->dockEdge == DesktopPetDockEdge::None) {
    const QPointF clamped = clampedVisibleOrigin(origin, size, screen, in, screenFrames);
    return DesktopPetPlacement{clamped.x(), clamped.y(), DesktopPetDockEdge::None};
  }
  const QRectF& sf = screen.frame;
  const QRectF& vf = screen.visibleFrame;
  // One inset serves both sides of each axis, which fits the equal pairs that VisibleInsets::of()
  // returns.
  const double hInset = in.left, vInset = in.bottom;
  auto clampX = [&](double v) {
    return std::min(vf.right() - (w - hInset), std::max(v, vf.left() - hInset));
  };
  auto clampY = [&](double v) {
    return std::min(vf.bottom() - (h - vInset), std::max(v, vf.top() - vInset));
  };
  const DesktopPetDockEdge edge = placement->dockEdge;
  // Escaped means more than 15% of the panel beyond its own edge: below x = -30 for a 200-wide
  // panel docked left on a frame that starts at 0.
  const bool escaped = (edge == DesktopPetDockEdge::Left && origin.x() < sf.left() - 0.15 * w) ||
                       (edge == DesktopPetDockEdge::Right && origin.x() > sf.right() - 0.85 * w) ||
                       (edge == DesktopPetDockEdge::Bottom && origin.y() < sf.top() - 0.15 * h);
  QPointF p;
  // The switch below reads only the coordinate along the edge, so that is where the branches
  // differ. An escaped panel is held to the visible frame alone, while the other path also keeps
  // it clear of neighbouring screens.
  if (escaped)
    p = edge == DesktopPetDockEdge::Bottom ? QPointF(clampX(origin.x()), origin.y())
                                           : QPointF(origin.x(), clampY(origin.y()));
  else
    p = clampedVisibleOrigin(origin, size, screen, in, screenFrames);
  // The coordinate across the edge is always rebuilt from the full frame, whatever came in, so
  // normalizing twice does not make a docked pet drift.
  switch (edge) {
  case DesktopPetDockEdge::Left:
    return DesktopPetPlacement{sf.left() - hInset + kDockedInset, clampY(p.y()), edge};
  case DesktopPetDockEdge::Right:
    return DesktopPetPlacement{sf.right() - (w - hInset) - kDockedInset, clampY(p.y()), edge};
  // Bottom ends here; None has already returned above.
  default:
    return DesktopPetPlacement{clampX(p.x()), sf.top() - vInset + kDockedInset, edge};
  }
}

// Placed from the right and lower sides of the visible area and left unclamped, so a small screen
// still needs the normalizing step.
DesktopPetPlacement defaultPlacement(const Screen& screen, double panelWidth) {
  return {screen.visibleFrame.right() - panelWidth - kDefaultMargin,
          screen.visibleFrame.top() + kDefaultHeight, DesktopPetDockEdge::None};
}

namespace {
// Whether another of `frames` borders `sf` along its `edge`.
bool sharesEdge(const QRectF& sf, DesktopPetDockEdge edge, const QList<QRectF>& frames) {
  for (const QRectF& raw : frames) {
    const QRectF f = raw.normalized();
    if (near(f.x(), sf.x()) && near(f.y(), sf.y()) && near(f.width(), sf.width()) &&
        near(f.height(), sf.height()))
      continue;
    const double vertical = overlap(f.top(), f.bottom(), sf.top(), sf.bottom());
    const double horizontal = overlap(f.left(), f.right(), sf.left(), sf.right());
    // A neighbour counts only when it touches this very side and shares more than half a unit of
    // its length.
    if ((edge == DesktopPetDockEdge::Left && near(f.right(), sf.left()) && vertical > 0.5) ||
        (edge == DesktopPetDockEdge::Right && near(f.left(), sf.right()) && vertical > 0.5) ||
        (edge == DesktopPetDockEdge::Bottom && near(f.bottom(), sf.top()) && horizontal > 0.5))
      return true;
  }
  return false;
}
} // namespace

DesktopPetDockEdge resolvedDockEdge(QPointF origin, const QSizeF& size, const QRectF& sf,
                                    const VisibleInsets& in, bool autoHideAtEdge,
                                    const QList<QRectF>& screenFrames) {
  if (!autoHideAtEdge || sf.isEmpty()) return DesktopPetDockEdge::None;
  const double left = std::abs(origin.x() + in.left - sf.left());
  const double right = std::abs(origin.x() + size.width() - in.right - sf.right());
  const double bottom = std::abs(origin.y() + in.bottom - sf.top());
  // The nearest value is one of the three, so the exact comparisons below are sound. On a tie left
  // comes before right, and right before bottom.
  const double nearest = std::min({left, right, bottom});
  if (nearest > kDockThreshold) return DesktopPetDockEdge::None;
  DesktopPetDockEdge edge = DesktopPetDockEdge::Bottom;
  if (left == nearest)
    edge = DesktopPetDockEdge::Left;
  else if (right == nearest)
    edge = DesktopPetDockEdge::Right;
  // When the nearest edge borders another screen the pet stays floating; the next nearest edge is
  // not tried.
  return sharesEdge(sf, edge, screenFrames) ? DesktopPetDockEdge::None : edge;
}

std::optional<int> screenIndexUnder(QPointF point, const QList<QRectF>& frames) {
  std::optional<int> best;
  double bestDistance = 0;
  for (int i = 0; i < frames.size(); ++i) {
    const QRectF f = frames[i].normalized();
    // Each term is zero while the point lies within the frame on that axis. For a frame from 0 to
    // 100 both ways, the point (103, 104) gives 3 and 4, a distance of 5.
    const double dx = std::max({f.left() - point.x(), 0.0, point.x() - f.right()});
    const double dy = std::max({f.top() - point.y(), 0.0, point.y() - f.bottom()});
    const double distance = std::hypot(dx, dy);
    // The strict comparison keeps the first of equally near screens, and only an empty list gives
    // no index.
    if (!best || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

DesktopPetPlacement droppedPlacement(QPointF origin, const QSizeF& size, const Screen& screen,
                                     const VisibleInsets& in, const QList<QRectF>& screenFrames,
                                     bool autoHideAtEdge) {
  const QPointF clamped = clampedVisibleOrigin(origin, size, screen, in, screenFrames);
  double x = clamped.x(), y = clamped.y();
  const QRectF& sf = screen.frame;
  // Snaps the pet, not the panel, flush with the screen's full frame.
  if (std::abs(x + in.left - sf.left()) <= kDockThreshold) x = sf.left() - in.left;
  // Tests the clamped x, not the one just snapped, so the left snap cannot affect it; if both
  // apply, the right side wins.
  if (std::abs(clamped.x() + size.width() - in.right - sf.right()) <= kDockThreshold)
    x = sf.right() - (size.width() - in.right);
  if (std::abs(y + in.bottom - sf.top()) <= kDockThreshold) y = sf.top() - in.bottom;
  // Chosen after snapping, when a snapped side is at a distance of about zero. With auto-hide off
  // the snap remains but the pet floats.
  const DesktopPetDockEdge edge =
      resolvedDockEdge({x, y}, size, sf, in, autoHideAtEdge, screenFrames);
  return *normalizedPlacement(DesktopPetPlacement{x, y, edge}, screen, size, in, screenFrames);
}

double hiddenSideVisibleLength(DesktopPetDockEdge edge, const QSizeF& size, const VisibleInsets& in,
                               double peek) {
  const double w = size.width(), h = size.height();
  if (edge == DesktopPetDockEdge::Left || edge == DesktopPetDockEdge::Right) {
    const double e = edge == DesktopPetDockEdge::Left ? in.left : in.right;
    // A 224-wide panel with insets of 36 keeps 0.95 * 152 + 36 = 180.4 units on the screen. A
    // larger peek can raise this, but not beyond the panel's width.
    const double l0 = 0.95 * std::max(w - in.left - in.right, 0.0) + std::max(e, 0.0);
    const double p = std::max({peek + e - kHiddenSideExposureReduction, peek, 0.0});
    return std::min(p > 0 ? std::max(l0, p) : l0, std::max(w, 0.0));
  }
  // At the bottom it is the pet's upper part that shows, so the top inset is added to the peek,
  // and the result is held between zero and the panel's height.
  const double drop = kBottomPeekDrop * std::max(h - in.top - in.bottom, 0.0);
  return std::min(std::max(peek + in.top + drop, 0.0), std::max(h, 0.0));
}

QPointF hiddenOrigin(const DesktopPetPlacement& placement, const QSizeF& size, const Screen& screen,
                     const VisibleInsets& in, const QList<QRectF>& screenFrames) {
  // Only the coordinate along the edge is taken from this; the other comes from the visible
  // length.
  const QPointF a =
      clampedVisibleOrigin({placement.x, placement.y}, size, screen, in, screenFrames);
  const QRectF& sf = screen.frame;
  switch (placement.dockEdge) {
  case DesktopPetDockEdge::Left:
    // With 180.4 of 224 units visible and the frame starting at 0, x becomes -43.6.
    return {hiddenSideVisibleLength(placement.dockEdge, size, in) + sf.left() - size.width(),
            a.y()};
  case DesktopPetDockEdge::Right:
    return {sf.right() - hiddenSideVisibleLength(placement.dockEdge, size, in), a.y()};
  case DesktopPetDockEdge::Bottom:
    return {a.x(),
            sf.top() - size.height() + hiddenSideVisibleLength(placement.dockEdge, size, in)};
  // A floating pet has no hidden position and gets its placement back unclamped.
  default:
    return {placement.x, placement.y};
  }
}

std::optional<int> screenIndexContainingLargestAreaOf(const QRectF& rect,
                                                      const QList<QRectF>& frames) {
  std::optional<int> best;
  double bestArea = 0;
  for (int i = 0; i < frames.size(); ++i) {
    const QRectF cut = rect.normalized().intersected(frames[i].normalized());
    const double area = cut.isEmpty() ? 0 : cut.width() * cut.height();
    // Starting from zero with a strict comparison means that a rectangle meeting no screen gives
    // no index, unlike screenIndexUnder(), which falls back to the nearest one. Equal areas keep
    // the first screen.
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  return best;
}

} // namespace olvu::DesktopPetDockingPolicy
