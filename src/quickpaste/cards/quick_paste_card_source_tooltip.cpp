/*
 * Runs a wait that shows the tooltip when the timer fires and starts over when the card or its
 * text changes. The timer passes on the target stored at that moment, so the tooltip takes the
 * pointer's latest position.
 */
#include "quickpaste/cards/quick_paste_card_source_tooltip.h"

namespace olvu {

QuickPasteCardSourceTooltip::QuickPasteCardSourceTooltip(Clock& clock,
                                                         std::function<void(const Target&)> show,
                                                         std::function<void()> hide)
    : show_(std::move(show)), hide_(std::move(hide)) {
  timer_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (!target_) return;
    shown_ = true;
    show_(*target_);
  });
}

QuickPasteCardSourceTooltip::~QuickPasteCardSourceTooltip() = default;

void QuickPasteCardSourceTooltip::hover(const std::optional<Target>& target) {
  const bool sameCard =
      target && target_ && target->cardID == target_->cardID && target->text == target_->text;
  if (sameCard) {
    // Resting on the same badge: the wait (or the shown tooltip) goes on.
    target_->globalPosition = target->globalPosition;
    return;
  }
  timer_->stop();
  if (shown_) {
    // Cleared before the callback, so isShown() already answers false while hide_ runs.
    shown_ = false;
    hide_();
  }
  target_ = target;
  if (target_) timer_->start(kDelay);
}

} // namespace olvu
