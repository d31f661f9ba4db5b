/*
 * Follows one press as a small state machine: press opens it as Undecided, move may turn it into
 * Scrolling, DragOut or Ignored, and release reports the outcome and returns to Idle. Scrolling
 * and DragOut hold until the gesture ends, while Ignored can still become Scrolling.
 * quickPasteCardDragIntent keeps no state and is asked only after the scroll rule has passed on a
 * movement.
 */
#include "quickpaste/cards/quick_paste_card_grid_press_tracker.h"

#include <cmath>

namespace olvu {

QuickPasteCardDragIntent quickPasteCardDragIntent(double dx, double up,
                                                  QuickPasteCardDragActivationMode mode) {
  using Intent = QuickPasteCardDragIntent;
  // The larger axis counts, not the distance: 5 right and 5 up is just over 7 points away, yet
  // still undecided.
  if (std::max(std::abs(dx), std::abs(up)) < QuickPasteCardGridPressTracker::kDragOutThreshold)
    return Intent::Undecided;
  switch (mode) {
  case QuickPasteCardDragActivationMode::AnyDirection:
    return Intent::ExternalDrag;
  case QuickPasteCardDragActivationMode::VerticalAnyDirection:
    // With dx = 10, moving 9 up or down drags the card out, and 8 leaves the movement to
    // scrolling.
    return std::abs(up) >= 0.85 * std::abs(dx) ? Intent::ExternalDrag : Intent::HorizontalScroll;
  case QuickPasteCardDragActivationMode::UpwardOnly:
    if (std::abs(up) < std::abs(dx)) return Intent::HorizontalScroll;
    return up > 0 ? Intent::ExternalDrag : Intent::Ignored;
  }
  return Intent::Undecided;
}

void QuickPasteCardGridPressTracker::press(QPointF position,
                                           std::optional<QuickPasteCardDragActivationMode> mode) {
  phase_ = Phase::Undecided;
  mode_ = mode;
  start_ = last_ = position;
}

QuickPasteCardGridPressTracker::Move QuickPasteCardGridPressTracker::move(QPointF position) {
  Move result;
  if (phase_ == Phase::Scrolling) {
    // The offset runs against the pointer: moving from x = 100 to 90 scrolls by +10, so the
    // content follows the hand.
    result.scrollBy = -(position.x() - last_.x());
    last_ = position;
    return result;
  }
  // A gesture that is no drag-out may still become a scroll.
  if (phase_ != Phase::Undecided && phase_ != Phase::Ignored) return result;
  const double dx = position.x() - start_.x();
  const double dy = position.y() - start_.y();
  // Tested before the drag rule and at a lower threshold, so a movement that fits both scrolls,
  // including an exact diagonal.
  if (scrollsSideways_ && std::abs(dx) >= kScrollThreshold && std::abs(dy) <= std::abs(dx)) {
    phase_ = Phase::Scrolling;
    // The first step covers only the movement since the previous event.
    result.scrollBy = -(position.x() - last_.x());
    last_ = position;
    return result;
  }
  // Kept current while nothing is decided, so a later scroll starts with one event's movement and
  // not with a jump from the press.
  last_ = position;
  if (phase_ == Phase::Ignored || !mode_) return result;
  // y grows downward here: upward is -dy. A sideways verdict leaves the row to the scroll
  // rule above, so the gesture stays open.
  switch (quickPasteCardDragIntent(dx, -dy, *mode_)) {
  case QuickPasteCardDragIntent::ExternalDrag:
    phase_ = Phase::DragOut;
    break;
  case QuickPasteCardDragIntent::Ignored:
    phase_ = Phase::Ignored;
    break;
  case QuickPasteCardDragIntent::Undecided:
  case QuickPasteCardDragIntent::HorizontalScroll:
    break;
  }
  // True for one move only: the next one returns early because the phase is already DragOut.
  result.startsDragOut = phase_ == Phase::DragOut;
  return result;
}

QuickPasteCardGridPressTracker::Release QuickPasteCardGridPressTracker::release() {
  Release result;
  // A release without a press finds the phase Idle and reports neither a swallowed release nor a
  // click.
  result.swallowed = phase_ == Phase::Scrolling || phase_ == Phase::DragOut;
  result.isClick = phase_ == Phase::Undecided || phase_ == Phase::Ignored;
  phase_ = Phase::Idle;
  return result;
}

} // namespace olvu
