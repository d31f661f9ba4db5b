#include "quickpaste/cards/quick_paste_card_grid_press_tracker.h"

#include <cmath>

namespace olvu {

void QuickPasteCardGridPressTracker::press(QPointF position,
                                           std::optional<QuickPasteCardDragActivationMode> mode) {
  phase_ = Phase::Undecided;
  mode_ = mode;
  start_ = last_ = position;
}

QuickPasteCardGridPressTracker::Move QuickPasteCardGridPressTracker::move(QPointF position) {
  Move result;
  if (phase_ == Phase::Scrolling) {
    result.scrollBy = -(position.x() - last_.x());
    last_ = position;
    return result;
  }
  // A gesture that is no drag-out may still become a scroll.
  if (phase_ != Phase::Undecided && phase_ != Phase::Ignored) return result;
  const double dx = position.x() - start_.x();
  const double dy = position.y() - start_.y();
  if (std::abs(dx) >= kScrollThreshold && std::abs(dy) <= std::abs(dx)) {
    phase_ = Phase::Scrolling;
    // The first step covers only the movement since the previous event.
    result.scrollBy = -(position.x() - last_.x());
    last_ = position;
    return result;
  }
  last_ = position;
  if (phase_ == Phase::Ignored) return result;
  if (std::max(std::abs(dx), std::abs(dy)) < kDragOutThreshold || !mode_) return result;
  const double up = -dy; // positive when the pointer went up
  switch (*mode_) {
  case QuickPasteCardDragActivationMode::AnyDirection:
    phase_ = Phase::DragOut;
    break;
  case QuickPasteCardDragActivationMode::VerticalAnyDirection:
    phase_ = std::abs(dy) >= 0.85 * std::abs(dx) ? Phase::DragOut : Phase::Undecided;
    break;
  case QuickPasteCardDragActivationMode::UpwardOnly:
    if (std::abs(dy) < std::abs(dx)) break;
    phase_ = up > 0 ? Phase::DragOut : Phase::Ignored;
    break;
  }
  result.startsDragOut = phase_ == Phase::DragOut;
  return result;
}

QuickPasteCardGridPressTracker::Release QuickPasteCardGridPressTracker::release() {
  Release result;
  result.swallowed = phase_ == Phase::Scrolling || phase_ == Phase::DragOut;
  result.isClick = phase_ == Phase::Undecided || phase_ == Phase::Ignored;
  phase_ = Phase::Idle;
  return result;
}

} // namespace olvu
