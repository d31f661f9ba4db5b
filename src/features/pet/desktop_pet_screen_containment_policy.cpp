/*
 * Works out where a docked pet's panel hangs while hidden, and where it returns to, from plain
 * rectangles and no stored state. The panel frame is first reduced to the visible body by taking
 * off the insets. The body then picks its screen, the screen and the body settle the dock edge,
 * and the edge decides which axis is pushed off screen and which is only clamped. Coordinates are
 * y up, so QRectF's top() is the lower edge on screen and bottom() the upper one.
 */
#include "features/pet/desktop_pet_screen_containment_policy.h"

#include <algorithm>
#include <cmath>

namespace olvu {

namespace DesktopPetScreenContainmentPolicy {

namespace {
double area(const QRectF& r) {
  // An empty rect can have two negative sides, whose product would look like a real area.
  return r.isEmpty() ? 0.0 : r.width() * r.height();
}
double distance(QPointF a, QPointF b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}
} // namespace

bool sameFrame(const QRectF& a, const QRectF& b) {
  const QRectF x = a.normalized(), y = b.normalized();
  return std::abs(x.left() - y.left()) <= 0.5 && std::abs(x.top() - y.top()) <= 0.5 &&
         std::abs(x.width() - y.width()) <= 0.5 && std::abs(x.height() - y.height()) <= 0.5;
}

QRectF owningScreenFrame(const QRectF& body, const QList<QRectF>& screenFrames) {
  QRectF best = screenFrames.first().normalized();
  for (qsizetype i = 1; i < screenFrames.size(); ++i) {
    const QRectF candidate = screenFrames[i].normalized();
    const double a = area(candidate.intersected(body)), b = area(best.intersected(body));
    // Areas within 0.5 count as a tie, which includes a body that is off both screens (0 against
    // 0). The nearer centre then decides, and the strict comparison keeps the earlier screen when
    // the distances are equal.
    if (std::abs(a - b) > 0.5) {
      if (a > b) best = candidate;
    } else if (distance(candidate.center(), body.center()) <
               distance(best.center(), body.center())) {
      best = candidate;
    }
  }
  return best;
}

DesktopPetDockEdge nearestDockEdge(const QRectF& body, const QRectF& screen) {
  // y up: left() is the smallest x, top() the smallest y.
  const double left = std::abs(body.left() - screen.left());
  const double right = std::abs(body.right() - screen.right());
  const double bottom = std::abs(body.top() - screen.top());
  // Ties go to Left, then Right, then Bottom.
  if (left <= right && left <= bottom) return DesktopPetDockEdge::Left;
  if (right <= bottom) return DesktopPetDockEdge::Right;
  return DesktopPetDockEdge::Bottom;
}

DesktopPetDockEdge normalizedDockEdge(DesktopPetDockEdge requested, const QRectF& body,
                                      const QRectF& screen) {
  switch (requested) {
  case DesktopPetDockEdge::Left:
  case DesktopPetDockEdge::Right:
    // A body whose centre has left the screen goes to the side it left by. The distance test below
    // would not settle that reliably for a body as wide as the screen or wider.
    if (body.center().x() < screen.left()) return DesktopPetDockEdge::Left;
    if (screen.right() < body.center().x()) return DesktopPetDockEdge::Right;
    return std::abs(body.left() - screen.left()) <= std::abs(body.right() - screen.right())
               ? DesktopPetDockEdge::Left
               : DesktopPetDockEdge::Right;
  case DesktopPetDockEdge::Bottom:
    return DesktopPetDockEdge::Bottom;
  case DesktopPetDockEdge::None:
    break;
  }
  return nearestDockEdge(body, screen);
}

std::optional<NormalizedHiddenPlacement>
normalizedHiddenPlacement(const QRectF& panelFrame, DesktopPetDockEdge dockEdge,
                          const DesktopPetDockingPolicy::VisibleInsets& in,
                          const QList<QRectF>& screenFrames, const HiddenVisibleLengths& lengths,
                          const std::optional<QRectF>& preferredScreenFrame) {
  // The screen check also covers owningScreenFrame, which reads the first entry unconditionally.
  if (panelFrame.isEmpty() || screenFrames.isEmpty()) return std::nullopt;
  const QRectF n = panelFrame.normalized();
  const double w = n.width(), h = n.height();
  const QRectF body(n.left() + in.left, n.top() + in.bottom, std::max(w - in.left - in.right, 0.0),
                    std::max(h - in.top - in.bottom, 0.0));
  std::optional<QRectF> owner;
  // The preferred screen counts only while a listed frame still matches it, and the listed frame
  // is used, not the remembered one.
  if (preferredScreenFrame)
    for (const QRectF& frame : screenFrames)
      if (sameFrame(frame, *preferredScreenFrame)) {
        owner = frame.normalized();
        break;
      }
  const QRectF s = owner ? *owner : owningScreenFrame(body, screenFrames);
  const DesktopPetDockEdge edge = normalizedDockEdge(dockEdge, body, s);
  // The limits apply to the body, so the insets may hang over the screen's edge. With a screen
  // from 0 to 1000, w 120 and side insets 10 and 15, x runs from -10 to 895, where the body ends
  // at 895 + 120 - 15 = 1000.
  const double xMin = s.left() - in.left, xMax = s.right() - (w - in.right);
  const double yMin = s.top() - in.bottom, yMax = s.bottom() - (h - in.top);
  // With a body larger than the screen the minimum exceeds the maximum. This order then yields the
  // maximum, where std::clamp would be undefined.
  auto clampX = [&](double v) { return std::min(xMax, std::max(xMin, v)); };
  auto clampY = [&](double v) { return std::min(yMax, std::max(yMin, v)); };
  const double cap = std::max(w, h);
  const double lLeft = std::min(cap, std::max(lengths.left, 0.0));
  const double lRight = std::min(cap, std::max(lengths.right, 0.0));
  const double lBottom = std::min(cap, std::max(lengths.bottom, 0.0));
  NormalizedHiddenPlacement result;
  result.screenFrame = s;
  result.dockEdge = edge;
  switch (edge) {
  case DesktopPetDockEdge::None:
    // normalizedDockEdge turns None into a real edge, so this case only completes the switch.
    result.panelOrigin = result.placement = {clampX(n.left()), clampY(n.top())};
    break;
  case DesktopPetDockEdge::Left:
    // Leaves lLeft points of the panel on screen: with the screen's left at 0, w 120 and lLeft 30
    // the origin is -90 and the panel ends at 30.
    result.panelOrigin = {lLeft + s.left() - w, clampY(n.top())};
    result.placement = {xMin, clampY(n.top())};
    break;
  case DesktopPetDockEdge::Right:
    result.panelOrigin = {s.right() - lRight, clampY(n.top())};
    result.placement = {xMax, clampY(n.top())};
    break;
  case DesktopPetDockEdge::Bottom:
    result.panelOrigin = {clampX(n.left()), s.top() - h + lBottom};
    result.placement = {clampX(n.left()), yMin};
    break;
  }
  return result;
}

} // namespace DesktopPetScreenContainmentPolicy

} // namespace olvu
