/*
 * Keeps the short-lived state behind the pet's reactions, typing, blinks and gaze, and asks the
 * controller for a redraw when the drawn result changes. Reactions are stored as start and end
 * times compared with the clock, while single-shot timers end typing and the lock wink and step
 * the blinks. Pointer reads run on a repeating timer: each tick goes to the controller first, then
 * the next interval is chosen from what moved. When nothing more can change, the timer gives way
 * to motion reports, and the first one starts it again. Holds taken on the keyboard source are
 * tracked by flags so that each is given back once.
 */
#include "features/pet/desktop_pet_liveliness.h"

#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_gaze.h"
#include "features/pet/desktop_pet_pointer_polling.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/global_pointer_monitor.h"
#include "platform/panel_window_system.h"

#include <random>

// The pet's small signs of life: its reactions, typing heard anywhere, blinks and the eyes on
// the pointer.
namespace olvu {

namespace {
constexpr std::chrono::milliseconds kTypingHold{1150};

// Both ends are included, so a draw from 0 to 3 gives 0 one time in four.
int systemRandom(int lo, int hi) {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(lo, hi)(engine);
}
} // namespace

DesktopPetLiveliness::DesktopPetLiveliness(DesktopPetController& pet) : pet_(pet) {
  Clock& clock = pet_.clock();
  lockRedraw1_ = clock.createTimer(Timer::Mode::SingleShot, [this] { pet_.redraw(); });
  lockRedraw2_ = clock.createTimer(Timer::Mode::SingleShot, [this] { pet_.redraw(); });
  lockEnd_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    lockStartedAt_ = lockUntil_ = QDateTime();
    resetAmbientBlink();
    pet_.redraw();
  });
  typingEnd_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    typingActive_ = false;
    pet_.redraw();
  });
  blinkStep_ = clock.createTimer(Timer::Mode::SingleShot, [this] { advanceBlinkSequence(); });
  random_ = systemRandom;
}

// Gives back whatever is still held on the source, which the pet does not own and which may
// outlive it.
DesktopPetLiveliness::~DesktopPetLiveliness() {
  if (holdingKeyboard_ && keyboard_) keyboard_->releaseKeyReporting();
  stopWaitingForMotion();
}

// The replacement must keep to the inclusive range it is given, since its results become tick
// counts and delays. An empty function would throw at the next draw.
void DesktopPetLiveliness::setRandom(std::function<int(int, int)> random) {
  random_ = std::move(random);
}

// --- reactions -------------------------------------------------------------------------------

void DesktopPetLiveliness::noteClipboardCapture() {
  const DesktopPetSettings& settings = pet_.settings();
  if (!settings.enabled || !settings.reactsToClipboard || pet_.perch().isAttached() ||
      pet_.placement().docked())
    return;
  // A new copy during the excitement moves both times, so the reaction starts over instead of
  // queueing.
  excitedStartedAt_ = pet_.clock().now();
  excitedUntil_ = excitedStartedAt_.addMSecs(qint64(kClipboardExcitedDuration * 1000));
  pet_.restartAnimationSteps();
  pet_.refreshBehaviorState();
}

void DesktopPetLiveliness::noteClipboardPaste() {
  if (!pet_.settings().enabled || pet_.perch().isAttached() || pet_.placement().docked()) return;
  pasteStartedAt_ = pet_.clock().now();
  pasteUntil_ = pasteStartedAt_.addMSecs(qint64(kPasteConfirmationDuration * 1000));
  pet_.restartAnimationSteps();
  pet_.refreshBehaviorState();
}

void DesktopPetLiveliness::noteQuickPasteLocked() {
  // Unlike copies and pastes, a refusal is also accepted while the pet is perched or docked.
  if (!pet_.settings().enabled || pet_.portals().temporaryHideAnimation()) return;
  lockStartedAt_ = pet_.clock().now();
  lockUntil_ = lockStartedAt_.addMSecs(qint64(DesktopPetLockFeedback::kTotal * 1000));
  // Drops a blink in progress, so that its remaining frames do not run into the wink.
  resetAmbientBlink();
  pet_.advanceAnimationStep();
  // The phase is worked out from the clock at drawing time, so the first two timers only ask for a
  // redraw, at 1000 and 1160 ms. The third, at 3160 ms, also clears the times.
  lockRedraw1_->start(std::chrono::milliseconds(1000));
  lockRedraw2_->start(std::chrono::milliseconds(1160));
  lockEnd_->start(std::chrono::milliseconds(3160));
  pet_.redraw();
}

// Neither redraws nor restarts the blink countdown; a caller that needs either must do it.
void DesktopPetLiveliness::stopLockWink() {
  lockRedraw1_->stop();
  lockRedraw2_->stop();
  lockEnd_->stop();
  lockStartedAt_ = lockUntil_ = QDateTime();
}

// The end time is not cleared when it passes; the comparison alone ends the excitement, and a time
// never set is invalid and counts as not excited.
bool DesktopPetLiveliness::isClipboardExcited() const {
  return excitedUntil_.isValid() && pet_.clock().now() < excitedUntil_;
}

bool DesktopPetLiveliness::isPasteConfirming() const {
  return pasteUntil_.isValid() && pet_.clock().now() < pasteUntil_;
}

double DesktopPetLiveliness::excitedElapsed() const {
  return pet_.secondsSince(excitedStartedAt_);
}

double DesktopPetLiveliness::pasteElapsed() const {
  return pet_.secondsSince(pasteStartedAt_);
}

bool DesktopPetLiveliness::isLockWinking() const {
  return lockUntil_.isValid() && pet_.clock().now() < lockUntil_;
}

// Depends on the end time being set, not on it lying ahead: if the deadline passes before the end
// timer has fired, the remaining seconds given here are zero or negative.
std::optional<DesktopPetLockFeedbackPhase> DesktopPetLiveliness::lockPhase() const {
  if (!lockUntil_.isValid()) return std::nullopt;
  return DesktopPetLockFeedback::phase(pet_.secondsSince(lockStartedAt_),
                                       double(pet_.clock().now().msecsTo(lockUntil_)) / 1000.0);
}

// --- typing ----------------------------------------------------------------------------------

void DesktopPetLiveliness::setKeyboardSource(GlobalPointerMonitor* source) {
  // Both holds must be given back while the pointer still names the old source; after the
  // assignment they would be released on the new one.
  if (holdingKeyboard_ && keyboard_) keyboard_->releaseKeyReporting();
  holdingKeyboard_ = false;
  stopWaitingForMotion();
  disconnect(keyboardConnection_);
  disconnect(motionConnection_);
  keyboard_ = source;
  if (keyboard_) {
    keyboardConnection_ = connect(keyboard_, &GlobalPointerMonitor::typingKeyPressed, this,
                                  &DesktopPetLiveliness::noteTypingActivity);
    motionConnection_ = connect(keyboard_, &GlobalPointerMonitor::pointerMoved, this, [this] {
      if (waitingForMotion_) readPointerEveryFrame();
    });
  }
  // The hold flag was cleared above, so this takes a fresh hold on the new source if the settings
  // want one.
  refreshTypingSource();
}

void DesktopPetLiveliness::refreshTypingSource() {
  const bool wanted = keyboard_ && pet_.settings().enabled && pet_.settings().followsKeyboard;
  // Comparing the wish with the hold lets this be called after any settings change without holding
  // or releasing twice.
  if (wanted == holdingKeyboard_) return;
  holdingKeyboard_ = wanted;
  if (wanted) {
    keyboard_->holdKeyReporting();
  } else {
    if (keyboard_) keyboard_->releaseKeyReporting();
    resetTypingActivity();
  }
}

void DesktopPetLiveliness::noteTypingActivity() {
  if (!pet_.settings().enabled || !pet_.settings().followsKeyboard) return;
  const bool was = typingActive_;
  typingActive_ = true;
  // Each key starts the 1150 ms anew: keys at 0 and 1000 ms keep the pet typing until 2150 ms.
  // Only the first one needs a redraw.
  typingEnd_->start(kTypingHold);
  if (!was) pet_.redraw();
}

void DesktopPetLiveliness::resetTypingActivity() {
  typingEnd_->stop();
  if (!typingActive_) return;
  typingActive_ = false;
  pet_.redraw();
}

// A peeking pet keeps its typing flag but does not show it, so the typing look can appear if it
// comes out before the hold ends.
bool DesktopPetLiveliness::isTypingPresentationActive() const {
  return typingActive_ && pet_.behaviorState() != DesktopPetBehaviorState::HiddenPeek;
}

// --- blinking --------------------------------------------------------------------------------

void DesktopPetLiveliness::resetAmbientBlink() {
  blinkStep_->stop();
  blinkRunning_ = false;
  pendingBlinkFrames_.clear();
  ambientFrameIndex_ = 0;
  // Gives 10 to 22 ticks of open eyes. With 10, ten calls of advanceAmbientBlink count down and
  // the eleventh starts the blink.
  ticksUntilNextBlink_ = random_(0, 12) + 10;
}

void DesktopPetLiveliness::advanceAmbientBlink() {
  // A started blink is driven by its own timer; ambient ticks must not disturb it or count towards
  // the next one.
  if (blinkRunning_) return;
  if (ticksUntilNextBlink_ >= 1) {
    --ticksUntilNextBlink_;
    ambientFrameIndex_ = 0;
    return;
  }
  // One blink in four is a double one.
  pendingBlinkFrames_ = random_(0, 3) == 0 ? QList<int>{1, 0, 1, 0} : QList<int>{1, 0};
  blinkRunning_ = true;
  advanceBlinkSequence();
}

// Shows one frame per call and schedules the next call. A double blink shows 1 for 45 to 75 ms, 0
// for 80 to 130 ms, 1 again for 45 to 75 ms, then 0; 10 ms later the empty list ends it and a new
// countdown is drawn.
void DesktopPetLiveliness::advanceBlinkSequence() {
  if (pendingBlinkFrames_.isEmpty()) {
    blinkRunning_ = false;
    // Now and then the next blink follows soon.
    ticksUntilNextBlink_ = random_(0, 4) == 0 ? random_(0, 3) + 4 : random_(0, 12) + 10;
    return;
  }
  const int index = pendingBlinkFrames_.takeFirst();
  if (index != ambientFrameIndex_) {
    ambientFrameIndex_ = index;
    pet_.redraw();
  }
  const int delayMs = pendingBlinkFrames_.isEmpty() ? 10
                      : index == 1                  ? random_(45, 75)
                                                    : random_(80, 130);
  blinkStep_->start(std::chrono::milliseconds(delayMs));
}

// --- gaze ------------------------------------------------------------------------------------

void DesktopPetLiveliness::setGazeOffset(QSizeF gaze) {
  // Dropping tiny steps lets the eyes settle: at 60 steps a second they stop once the target is
  // within about 0.047, where a step of 0.32 of the way falls to 0.015. Without that,
  // pacePointerReads would go on seeing moving eyes long after the pointer stopped.
  if (!DesktopPetGaze::worthWriting(gazeOffset_, gaze)) return;
  gazeOffset_ = gaze;
  pet_.redraw();
}

QSizeF DesktopPetLiveliness::gazeOffset(DesktopPetInteractionMode mode) const {
  const DesktopPetDecorations& decorations = pet_.decorations();
  const bool showered = decorations.isFloatingEmojiPresentationActive();
  // The followed offset is only read here, so typing, a shower or perching hides it without losing
  // it. The effect is dereferenced only while a shower is shown.
  return DesktopPetGaze::drawn(
      {.tracked = gazeOffset_,
       .perched = mode == DesktopPetInteractionMode::AttachedDecorative,
       .typing = isTypingPresentationActive(),
       .shower = showered ? &*decorations.activeFloatingEmojiEffect() : nullptr,
       .now = showered ? pet_.clock().now() : QDateTime()});
}

void DesktopPetLiveliness::updateGaze(QPointF pointer) {
  using S = DesktopPetBehaviorState;
  const S state = pet_.behaviorState();
  const bool follows = pet_.settings().enabled && pet_.isDesktopVisible() &&
                       !pet_.portals().temporaryHideAnimation() &&
                       (state == S::Idle || state == S::Excited);
  const std::optional<QSizeF> next =
      follows
          ? DesktopPetGaze::step(
                gazeOffset_, pet_.desktopFrame(), pointer,
                lastGazeStep_ ? double((pet_.clock().monotonic() - *lastGazeStep_).count()) / 1000.0
                              : 1.0 / 60)
          : std::nullopt;
  if (!next) {
    // Forgetting the last step makes the next one count as 1/60 s; otherwise the whole pause would
    // count as elapsed time and the eyes would jump.
    lastGazeStep_.reset();
    setGazeOffset(QSizeF(0, 0));
    return;
  }
  lastGazeStep_ = pet_.clock().monotonic();
  setGazeOffset(*next);
}

// --- reading the pointer ---------------------------------------------------------------------

void DesktopPetLiveliness::pacePointerReads(QPointF qtPointer, bool eyesMoved) {
  // Without a timer the reads have been stopped, and pacing must not bring them back.
  if (!pointerTimer_) return;
  const bool still = !eyesMoved && lastReadPointer_ == qtPointer;
  lastReadPointer_ = qtPointer;
  // Perched, the ducking and the paws answer the pointer; dragged or hovered, the pet does.
  // Hovered with the pointer over the window itself, X tells the window when it moves or leaves.
  const DesktopPetPlacementControl& placement = pet_.placement();
  const DesktopPetWindow& window = *pet_.desktopWindow();
  const bool hovering = placement.isDesktopHovering();
  const bool reported = hovering && window.isVisible() && window.underMouse();
  const bool atRest = !pet_.perch().isAttached() && !pet_.perch().attachedWindow()->isVisible() &&
                      !placement.isDragging() && (!hovering || reported) &&
                      !pet_.portals().framePump().isActive(DesktopPetFrameSource::RevealSlide);
  const std::optional<QRectF> watched =
      window.isVisible() ? std::optional(DesktopPetGaze::followArea(window.geometry()))
                         : std::nullopt;
  const auto next = DesktopPetPointerPolling::interval(watched, qtPointer, atRest, still, reported);
  // Perched (and nothing else shown), the ducking and the paws answer a still pointer as they
  // did on the read before, unless the panel or the perch moved since: that brings the reads
  // back as motion does.
  const DesktopPetPerchControl& perch = pet_.perch();
  const bool perchedOnly = perch.attachedWindow()->isVisible() && !window.isVisible();
  const std::optional<DesktopPetPerchControl::PointerGround> ground =
      perchedOnly ? std::optional(perch.pointerGround()) : std::nullopt;
  const bool groundStill = ground == lastPointerGround_;
  // When the pet is not just perched this stores none, so the first perched read differs from it
  // and cannot pass for still ground.
  lastPointerGround_ = ground;
  const bool waits = perchedOnly ? groundStill : next >= DesktopPetPointerPolling::kStill;
  // A still pointer with the eyes settled on it, near or far, needs no reads until it moves:
  // the first motion anywhere brings them back, before the fastest hand could reach the pet
  // and in time for the eyes to start after it.
  if (still && waits && keyboard_ && keyboard_->holdMotionReporting()) {
    waitingForMotion_ = true;
    pointerInterval_ = next;
    pointerTimer_->stop();
    return;
  }
  // An unchanged interval leaves the timer alone, since starting it again on each tick would reset
  // its rhythm for nothing.
  if (next == pointerInterval_) return;
  pointerInterval_ = next;
  pointerTimer_->start(next);
}

void DesktopPetLiveliness::stopWaitingForMotion() {
  // The flag stands for the hold, so calling this when not waiting releases nothing.
  if (!waitingForMotion_) return;
  waitingForMotion_ = false;
  if (keyboard_) keyboard_->releaseMotionReporting();
}

void DesktopPetLiveliness::startPointerReads() {
  pointerTimer_ = pet_.clock().createTimer(Timer::Mode::Repeating, [this] {
    // The newest position known: a tick never waits for the window system.
    const QPointF pointer = pet_.windowSystem().latestPointerPosition();
    // Taken before the controller handles the pointer, so that comparing afterwards tells whether
    // this tick moved the eyes.
    const QSizeF gaze = gazeOffset_;
    pet_.handlePointerTick(pointer);
    pacePointerReads(pointer, gazeOffset_ != gaze);
  });
  pointerInterval_ = DesktopPetPointerPolling::kFrame;
  pointerTimer_->start(pointerInterval_);
}

// Dropping the timer also turns readPointerEveryFrame into a no-op, so late motion cannot restart
// the reads.
void DesktopPetLiveliness::stopPointerReads() {
  stopWaitingForMotion();
  pointerTimer_.reset();
}

void DesktopPetLiveliness::readPointerEveryFrame() {
  stopWaitingForMotion();
  // The interval alone is not enough: while waiting for motion the timer is stopped but the last
  // chosen interval is kept, and that may already be the frame interval.
  if (!pointerTimer_ ||
      (pointerInterval_ == DesktopPetPointerPolling::kFrame && pointerTimer_->isActive()))
    return;
  pointerInterval_ = DesktopPetPointerPolling::kFrame;
  pointerTimer_->start(pointerInterval_);
}

} // namespace olvu
