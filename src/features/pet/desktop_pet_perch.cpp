/*
 * Computes where the perched pet and its paws go relative to the panel, and decides how the pet
 * ducks from the pointer. The placement functions keep no state. The duck machine touches no
 * window or timer: each event returns an effect, and the caller must report the delays it asked
 * for through peekDue() and recoverDue().
 */
#include "features/pet/desktop_pet_perch.h"

#include <algorithm>
#include <cmath>

namespace olvu {

using namespace std::chrono_literals;

namespace DesktopPetPerch {

const QList<std::chrono::milliseconds>& refreshDelays() {
  static const QList<std::chrono::milliseconds> delays{0ms, 40ms, 120ms, 260ms};
  return delays;
}

// With a pet 120 high, 17 - 68.4 puts its bottom 51.4 below the anchor line and leaves 68.6 above
// it.
QPointF attachedOrigin(const QRectF& parent, const QSizeF& attached, double anchorHeight) {
  return {parent.right() - attached.width() - 7,
          parent.top() + anchorHeight + 17 - 0.57 * attached.height()};
}

QPointF overlayOrigin(const QRectF& parent, const QSizeF& attached, double anchorHeight) {
  return {parent.right() - attached.width() - 7 - 12, parent.top() + anchorHeight};
}

std::optional<QRectF> visibleHoverRect(const QRectF& attached, const QRectF& parent) {
  // y up: a frame's top() is its lowest edge and bottom() its highest.
  const double low = std::max(attached.top(), parent.bottom());
  const double high = attached.bottom();
  if (high - low <= 0) return std::nullopt;
  return QRectF(attached.left(), low, attached.width(), high - low);
}

bool originStillOnScreen(const QRectF& panel, const QRectF& screen, double horizontalInset,
                         double verticalInset) {
  if (panel.isEmpty() || screen.isEmpty()) return false;
  const QRectF overlap = panel.normalized().intersected(screen.normalized());
  if (overlap.isEmpty()) return false;
  // Insets of 8 and 12 ask for an overlap of at least 15 in both width and height.
  const double threshold = std::max(horizontalInset, verticalInset) + 3;
  return overlap.width() >= threshold && overlap.height() >= threshold;
}

} // namespace DesktopPetPerch

DesktopPetDuckMachine::Effect DesktopPetDuckMachine::pointer(bool over, double visibleHeight,
                                                             double offsetTarget) {
  // While suppressed, a pointer still over the pet keeps it up; the first tick outside lifts the
  // suppression.
  if (suppress_) {
    if (over) return reset();
    suppress_ = false;
  }
  Effect effect;
  if (over) {
    effect.cancelPending = true;
    const double target = std::max(0.72 * visibleHeight, 10.0);
    // Already heading there: the delays are still cancelled, but the move is not restarted on
    // every tick.
    if (state_ == State::Ducked && std::abs(offsetTarget - target) <= 0.5) return effect;
    state_ = State::Ducked;
    effect.move = Move{target, 80ms};
    return effect;
  }
  if (state_ != State::Ducked) return effect;
  state_ = State::WaitingToPeek;
  // Kept for peekDue(), which gets no height of its own: 68.6 gives a peek offset of about 11.
  height_ = visibleHeight;
  effect.cancelPending = true;
  effect.peekIn = kPeekDelay;
  return effect;
}

DesktopPetDuckMachine::Effect DesktopPetDuckMachine::peekDue() {
  Effect effect;
  if (state_ != State::WaitingToPeek) return effect;
  state_ = State::Cautious;
  effect.move = Move{std::max(0.16 * height_, 2.0), 100ms};
  effect.recoverIn = kRecoverDelay;
  return effect;
}

DesktopPetDuckMachine::Effect DesktopPetDuckMachine::recoverDue() {
  Effect effect;
  if (state_ != State::Cautious) return effect;
  state_ = State::Exposed;
  effect.move = Move{0, 160ms};
  return effect;
}

DesktopPetDuckMachine::Effect DesktopPetDuckMachine::reset() {
  state_ = State::Exposed;
  Effect effect;
  effect.cancelPending = true;
  effect.snapToZero = true;
  return effect;
}

DesktopPetDuckMachine::Effect DesktopPetDuckMachine::suppressUntilExit() {
  suppress_ = true;
  return reset();
}

} // namespace olvu
