#include "features/pet/desktop_pet_controller.h"

#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"

#include <cmath>

// The two portals of the desktop pet (the golden one it comes out of, the black hole it dives
// into when sent away) and the frame clock that draws them and the pet's other animations.
namespace olvu {

namespace {
std::chrono::milliseconds milliseconds(double seconds) {
  return std::chrono::milliseconds(qint64(std::llround(seconds * 1000)));
}
} // namespace

void DesktopPetController::setUpPortalAnimations() {
  pump_ = std::make_unique<DesktopPetFramePump>(clock_, [this] { handleDesktopFrame(); });
  entranceAnimationEnd_ =
      clock_.createTimer(Timer::Mode::SingleShot, [this] { cancelEntranceAnimation(); });
  temporaryHideAnimationEnd_ =
      clock_.createTimer(Timer::Mode::SingleShot, [this] { finishTemporaryHideAnimation(); });
}

// --- the frame clock -------------------------------------------------------------------------

void DesktopPetController::refreshFramePump() {
  using S = DesktopPetFrameSource;
  const bool shown = settings_.enabled && window_->isVisible();
  pump_->setActive(S::TemporaryHide, shown && temporaryHideAnimation_);
  pump_->setActive(S::Entrance, shown && entranceAnimation_ && !temporaryHideAnimation_);
  const bool excited = behaviorState_ == DesktopPetBehaviorState::Excited;
  const bool marks = shown && (excited || behaviorState_ == DesktopPetBehaviorState::Pasting) &&
                     !docked() && !isPortalPlaying();
  // Between its fades a mark holds still: the clock sleeps until the fade out.
  const double elapsed = secondsSince(excited ? excitedStartedAt_ : pasteStartedAt_);
  const std::optional<double> held =
      !marks    ? std::nullopt
      : excited ? DesktopPetReactionCurves::rewardHeldUntil(elapsed, kClipboardExcitedDuration)
                : DesktopPetReactionCurves::pasteConfirmationHeldUntil(elapsed,
                                                                       kPasteConfirmationDuration);
  pump_->setActive(S::ReactionMark, marks && !held);
  if (!held)
    markResume_->stop();
  else if (!markResume_->isActive())
    markResume_->start(std::chrono::milliseconds(qint64(std::ceil((*held - elapsed) * 1000))));
  pump_->setActive(S::TypingHands, shown && isTypingPresentationActive() && !isPortalPlaying());
  pump_->setActive(S::Shower, shown && isFloatingEmojiPresentationActive() && !isPortalPlaying());
}

void DesktopPetController::handleDesktopFrame() {
  using S = DesktopPetFrameSource;
  if (pump_->isActive(S::RevealSlide)) stepMove();
  const auto animates = [&] {
    return pump_->isActive(S::Entrance) || pump_->isActive(S::TemporaryHide) ||
           pump_->isActive(S::Shower) || pump_->isActive(S::ReactionMark) ||
           pump_->isActive(S::TypingHands);
  };
  // A source that stops at this frame (a mark reaching its hold) still gets it drawn.
  const bool animated = animates();
  refreshFramePump();
  if (animated || animates()) {
    // A frame that would draw what the one before drew (a mark held still between its fades,
    // a pose that holds) is neither painted nor reshaped.
    DesktopPetViewModel view = viewModel(DesktopPetInteractionMode::DesktopInteractive);
    if (lastFrameView_ && lastFrameView_->drawsTheSameAs(view)) return;
    lastFrameView_ = std::make_unique<DesktopPetViewModel>(std::move(view));
    window_->markChanged();
    // Without a compositor the shape follows the animated silhouette.
    refreshShape();
  }
}

// --- the entrance ----------------------------------------------------------------------------

std::optional<DesktopPetEntranceAnimation>
DesktopPetController::entranceAnimation(DesktopPetInteractionMode mode) const {
  if (mode != DesktopPetInteractionMode::DesktopInteractive || temporaryHideAnimation_)
    return std::nullopt;
  return entranceAnimation_;
}

void DesktopPetController::playEntranceAnimation() {
  if (!settings_.enabled || isAttached_ || !window_->isVisible() || temporaryHideAnimation_) return;
  entranceAnimationEnd_->stop();
  entranceAnimation_ = DesktopPetEntranceAnimation{clock_.now(), {}};
  // The pet takes no pointer until it stands: hover is dropped, presses fall through.
  isDesktopHovering_ = false;
  refreshInputRegion();
  entranceAnimationEnd_->start(milliseconds(entranceAnimation_->timing.total()));
  redraw();
}

void DesktopPetController::cancelEntranceAnimation() {
  entranceAnimationEnd_->stop();
  if (!entranceAnimation_) return;
  entranceAnimation_.reset();
  refreshInputRegion();
  redraw();
}

// --- the temporary hide ----------------------------------------------------------------------

void DesktopPetController::playTemporaryHideAnimation(std::function<void()> completion) {
  if (!settings_.enabled || isAttached_ || !window_->isVisible()) {
    if (completion) completion();
    return;
  }
  cancelEntranceAnimation();
  temporaryHideAnimationEnd_->stop();
  // A completion stored by an earlier play is dropped without running.
  temporaryHideAnimationCompletion_ = std::move(completion);
  redockTimer_->stop();
  cancelEmojiReveal();
  resetFloatingEmojiEffect(false);
  resetTypingActivity();
  setGazeOffset(QSizeF(0, 0));
  // A peeking pet comes fully out of its edge and stays there while it dives.
  hoverExpanded_ = docked();
  isDesktopHovering_ = false;
  isDragging_ = false;
  suppressHoverExpandUntilExit_ = false;
  if (docked()) applyRestingPlacement(false);
  refreshBehaviorState();
  temporaryHideAnimation_ = DesktopPetTemporaryHideAnimation{clock_.now(), {}};
  refreshInputRegion();
  if (!settings_.enabled || isAttached_) {
    temporaryHideAnimation_.reset();
    const std::function<void()> run = std::exchange(temporaryHideAnimationCompletion_, {});
    if (run) run();
    return;
  }
  window_->raise();
  temporaryHideAnimationEnd_->start(milliseconds(temporaryHideAnimation_->timing.total()));
  redraw();
}

void DesktopPetController::finishTemporaryHideAnimation() {
  temporaryHideAnimationEnd_->stop();
  temporaryHideAnimation_.reset();
  refreshInputRegion();
  redraw();
  const std::function<void()> run = std::exchange(temporaryHideAnimationCompletion_, {});
  if (run) run();
}

void DesktopPetController::cancelTemporaryHideAnimation() {
  temporaryHideAnimationEnd_->stop();
  temporaryHideAnimationCompletion_ = {};
  if (!temporaryHideAnimation_) return;
  temporaryHideAnimation_.reset();
  refreshInputRegion();
  // The lock's wink does not resume where the dive interrupted it.
  lockRedraw1_->stop();
  lockRedraw2_->stop();
  lockEnd_->stop();
  lockStartedAt_ = lockUntil_ = QDateTime();
  redraw();
}

} // namespace olvu
