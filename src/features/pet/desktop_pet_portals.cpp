#include "features/pet/desktop_pet_portals.h"

#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"

#include <cmath>

// The two portals of the desktop pet (the golden one it comes out of, the black hole it dives
// into when sent away) and the frame clock that draws them and the pet's other animations.
namespace olvu {

namespace {
std::chrono::milliseconds milliseconds(double seconds) {
  return std::chrono::milliseconds(qint64(std::llround(seconds * 1000)));
}
} // namespace

DesktopPetPortals::DesktopPetPortals(DesktopPetController& pet) : pet_(pet) {
  Clock& clock = pet_.clock();
  markResume_ = clock.createTimer(Timer::Mode::SingleShot, [this] { refreshFramePump(); });
  pump_ = std::make_unique<DesktopPetFramePump>(clock, [this] { handleDesktopFrame(); });
  entranceAnimationEnd_ =
      clock.createTimer(Timer::Mode::SingleShot, [this] { cancelEntranceAnimation(); });
  temporaryHideAnimationEnd_ =
      clock.createTimer(Timer::Mode::SingleShot, [this] { finishTemporaryHideAnimation(); });
}

DesktopPetPortals::~DesktopPetPortals() = default;

void DesktopPetPortals::forgetLastFrame() {
  lastFrameView_.reset();
}

// --- the frame clock -------------------------------------------------------------------------

void DesktopPetPortals::refreshFramePump() {
  using S = DesktopPetFrameSource;
  const DesktopPetLiveliness& liveliness = pet_.liveliness();
  const bool shown = pet_.settings().enabled && pet_.isDesktopVisible();
  pump_->setActive(S::TemporaryHide, shown && temporaryHideAnimation_);
  pump_->setActive(S::Entrance, shown && entranceAnimation_ && !temporaryHideAnimation_);
  const DesktopPetBehaviorState state = pet_.behaviorState();
  const bool excited = state == DesktopPetBehaviorState::Excited;
  const bool marks = shown && (excited || state == DesktopPetBehaviorState::Pasting) &&
                     !pet_.placement().docked() && !isPlaying();
  // Between its fades a mark holds still: the clock sleeps until the fade out.
  const double elapsed = excited ? liveliness.excitedElapsed() : liveliness.pasteElapsed();
  const std::optional<double> held =
      !marks    ? std::nullopt
      : excited ? DesktopPetReactionCurves::rewardHeldUntil(
                      elapsed, DesktopPetLiveliness::kClipboardExcitedDuration)
                : DesktopPetReactionCurves::pasteConfirmationHeldUntil(
                      elapsed, DesktopPetLiveliness::kPasteConfirmationDuration);
  pump_->setActive(S::ReactionMark, marks && !held);
  if (!held)
    markResume_->stop();
  else if (!markResume_->isActive())
    markResume_->start(std::chrono::milliseconds(qint64(std::ceil((*held - elapsed) * 1000))));
  pump_->setActive(S::TypingHands,
                   shown && liveliness.isTypingPresentationActive() && !isPlaying());
  pump_->setActive(S::Shower,
                   shown && pet_.decorations().isFloatingEmojiPresentationActive() && !isPlaying());
}

void DesktopPetPortals::handleDesktopFrame() {
  using S = DesktopPetFrameSource;
  if (pump_->isActive(S::RevealSlide)) pet_.placement().stepMove();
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
    DesktopPetViewModel view = pet_.viewModel(DesktopPetInteractionMode::DesktopInteractive);
    if (lastFrameView_ && lastFrameView_->drawsTheSameAs(view)) return;
    lastFrameView_ = std::make_unique<DesktopPetViewModel>(std::move(view));
    // Without a compositor the shape follows the animated silhouette.
    pet_.showAnimationFrame();
  }
}

// --- the entrance ----------------------------------------------------------------------------

std::optional<DesktopPetEntranceAnimation>
DesktopPetPortals::entranceAnimation(DesktopPetInteractionMode mode) const {
  if (mode != DesktopPetInteractionMode::DesktopInteractive || temporaryHideAnimation_)
    return std::nullopt;
  return entranceAnimation_;
}

void DesktopPetPortals::playEntranceAnimation() {
  if (!pet_.settings().enabled || pet_.perch().isAttached() || !pet_.isDesktopVisible() ||
      temporaryHideAnimation_)
    return;
  entranceAnimationEnd_->stop();
  entranceAnimation_ = DesktopPetEntranceAnimation{pet_.clock().now(), {}};
  // The pet takes no pointer until it stands: hover is dropped, presses fall through.
  pet_.placement().dropHover();
  pet_.refreshInputRegion();
  entranceAnimationEnd_->start(milliseconds(entranceAnimation_->timing.total()));
  pet_.redraw();
}

void DesktopPetPortals::cancelEntranceAnimation() {
  entranceAnimationEnd_->stop();
  if (!entranceAnimation_) return;
  entranceAnimation_.reset();
  pet_.refreshInputRegion();
  pet_.redraw();
}

// --- the temporary hide ----------------------------------------------------------------------

void DesktopPetPortals::playTemporaryHideAnimation(std::function<void()> completion) {
  if (!pet_.settings().enabled || pet_.perch().isAttached() || !pet_.isDesktopVisible()) {
    if (completion) completion();
    return;
  }
  cancelEntranceAnimation();
  temporaryHideAnimationEnd_->stop();
  // A completion stored by an earlier play is dropped without running.
  temporaryHideAnimationCompletion_ = std::move(completion);
  pet_.placement().stopRedock();
  pet_.decorations().cancelEmojiReveal();
  pet_.decorations().resetFloatingEmojiEffect(false);
  pet_.liveliness().resetTypingActivity();
  pet_.liveliness().setGazeOffset(QSizeF(0, 0));
  // A peeking pet comes fully out of its edge and stays there while it dives.
  pet_.placement().comeOutForDive();
  pet_.refreshBehaviorState();
  temporaryHideAnimation_ = DesktopPetTemporaryHideAnimation{pet_.clock().now(), {}};
  pet_.refreshInputRegion();
  if (!pet_.settings().enabled || pet_.perch().isAttached()) {
    temporaryHideAnimation_.reset();
    const std::function<void()> run = std::exchange(temporaryHideAnimationCompletion_, {});
    if (run) run();
    return;
  }
  pet_.desktopWindow()->raise();
  temporaryHideAnimationEnd_->start(milliseconds(temporaryHideAnimation_->timing.total()));
  pet_.redraw();
}

void DesktopPetPortals::finishTemporaryHideAnimation() {
  temporaryHideAnimationEnd_->stop();
  temporaryHideAnimation_.reset();
  pet_.refreshInputRegion();
  pet_.redraw();
  const std::function<void()> run = std::exchange(temporaryHideAnimationCompletion_, {});
  if (run) run();
}

void DesktopPetPortals::cancelTemporaryHideAnimation() {
  temporaryHideAnimationEnd_->stop();
  temporaryHideAnimationCompletion_ = {};
  if (!temporaryHideAnimation_) return;
  temporaryHideAnimation_.reset();
  pet_.refreshInputRegion();
  // The lock's wink does not resume where the dive interrupted it.
  pet_.liveliness().stopLockWink();
  pet_.redraw();
}

} // namespace olvu
