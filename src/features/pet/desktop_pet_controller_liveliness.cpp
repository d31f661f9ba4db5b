/*
 * Turns typed keys, a random blink countdown and the pointer's position into small changes of the
 * drawn pet. Each of the three keeps its own state and asks for a redraw only when that state
 * changes, so repeated input costs little. Key reporting is held on the monitor just while the pet
 * is enabled and follows the keyboard. The gaze is eased from one pointer reading to the next, and
 * the delay between readings is itself chosen from where the pointer is and whether anything
 * moved.
 */
#include "features/pet/desktop_pet_controller.h"

#include "features/pet/desktop_pet_gaze.h"
#include "features/pet/desktop_pet_pointer_polling.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/global_pointer_monitor.h"

// The pet's small signs of life: typing heard anywhere, blinks and the eyes on the pointer.
namespace olvu {

namespace {
constexpr std::chrono::milliseconds kTypingHold{1150};
} // namespace

void DesktopPetController::setKeyboardSource(GlobalPointerMonitor* source) {
  // The old source gets its release before the pointer is replaced; afterwards nothing here could
  // reach it to give the hold back. refreshTypingSource() then takes a new hold if one is wanted.
  if (holdingKeyboard_ && keyboard_) keyboard_->releaseKeyReporting();
  holdingKeyboard_ = false;
  disconnect(keyboardConnection_);
  keyboard_ = source;
  if (keyboard_)
    keyboardConnection_ = connect(keyboard_, &GlobalPointerMonitor::typingKeyPressed, this,
                                  &DesktopPetController::noteTypingActivity);
  refreshTypingSource();
}

void DesktopPetController::refreshTypingSource() {
  const bool wanted = keyboard_ && settings_.enabled && settings_.followsKeyboard;
  // holdingKeyboard_ pairs each hold with one release, so this may be called after any settings
  // change without holding twice.
  if (wanted == holdingKeyboard_) return;
  holdingKeyboard_ = wanted;
  if (wanted) {
    keyboard_->holdKeyReporting();
  } else {
    if (keyboard_) keyboard_->releaseKeyReporting();
    resetTypingActivity();
  }
}

void DesktopPetController::noteTypingActivity() {
  if (!settings_.enabled || !settings_.followsKeyboard) return;
  const bool was = typingActive_;
  typingActive_ = true;
  // Started again by each key, so typing ends 1150 ms after the last one rather than the first.
  typingEnd_->start(kTypingHold);
  if (!was) redraw();
}

void DesktopPetController::resetTypingActivity() {
  typingEnd_->stop();
  if (!typingActive_) return;
  typingActive_ = false;
  redraw();
}

bool DesktopPetController::isTypingPresentationActive() const {
  // Typing goes on being tracked while the pet peeks from its edge. If it comes out within the
  // hold, the typing shows at once.
  return typingActive_ && behaviorState_ != DesktopPetBehaviorState::HiddenPeek;
}

// --- blinking --------------------------------------------------------------------------------

void DesktopPetController::resetAmbientBlink() {
  blinkStep_->stop();
  blinkRunning_ = false;
  pendingBlinkFrames_.clear();
  ambientFrameIndex_ = 0;
  // At least 10 calls of advanceAmbientBlink() pass before the next blink.
  ticksUntilNextBlink_ = random_(0, 12) + 10;
}

// Counts down one per call. From 10, ten calls bring the counter to 0 and the eleventh starts the
// blink. Calls during a blink are ignored, because the sequence runs on its own timer.
void DesktopPetController::advanceAmbientBlink() {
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

// Plays one frame per call and then waits for the next. A single blink shows frame 1, waits 45 to
// 75 ms, shows frame 0 and, 10 ms later, finds the list empty and sets the next countdown. In a
// double one the 0 in the middle is held for 80 to 130 ms.
void DesktopPetController::advanceBlinkSequence() {
  if (pendingBlinkFrames_.isEmpty()) {
    blinkRunning_ = false;
    // Now and then the next blink follows soon.
    ticksUntilNextBlink_ = random_(0, 4) == 0 ? random_(0, 3) + 4 : random_(0, 12) + 10;
    return;
  }
  const int index = pendingBlinkFrames_.takeFirst();
  if (index != ambientFrameIndex_) {
    ambientFrameIndex_ = index;
    redraw();
  }
  const int delayMs = pendingBlinkFrames_.isEmpty() ? 10
                      : index == 1                  ? random_(45, 75)
                                                    : random_(80, 130);
  blinkStep_->start(std::chrono::milliseconds(delayMs));
}

// --- gaze ------------------------------------------------------------------------------------

void DesktopPetController::setGazeOffset(QSizeF gaze) {
  // Changes too small to be worth writing are dropped here, which spares a redraw for each of
  // them.
  if (!DesktopPetGaze::worthWriting(gazeOffset_, gaze)) return;
  gazeOffset_ = gaze;
  redraw();
}

// Tracked and drawn gaze differ: perching, typing or an emoji shower can alter what is drawn while
// gazeOffset_ stays as it was. The effect is dereferenced only while a shower is active.
QSizeF DesktopPetController::gazeOffset(DesktopPetInteractionMode mode) const {
  const bool showered = isFloatingEmojiPresentationActive();
  return DesktopPetGaze::drawn({.tracked = gazeOffset_,
                                .perched = mode == DesktopPetInteractionMode::AttachedDecorative,
                                .typing = isTypingPresentationActive(),
                                .shower = showered ? &*activeFloatingEmojiEffect_ : nullptr,
                                .now = showered ? clock_.now() : QDateTime()});
}

void DesktopPetController::updateGaze(QPointF pointer) {
  using S = DesktopPetBehaviorState;
  const bool follows = settings_.enabled && window_->isVisible() && !temporaryHideAnimation_ &&
                       (behaviorState_ == S::Idle || behaviorState_ == S::Excited);
  // The step is scaled by the seconds since the last one, so the pace does not hang on how often
  // the pointer is read: 16 ms gives 0.016. The first step has no predecessor and takes 1/60.
  const std::optional<QSizeF> next =
      follows ? DesktopPetGaze::step(
                    gazeOffset_, desktopFrame(), pointer,
                    lastGazeStep_ ? double((clock_.monotonic() - *lastGazeStep_).count()) / 1000.0
                                  : 1.0 / 60)
              : std::nullopt;
  if (!next) {
    // Forgotten while the eyes rest; otherwise the whole pause would count as one long step when
    // they follow again.
    lastGazeStep_.reset();
    setGazeOffset(QSizeF(0, 0));
    return;
  }
  lastGazeStep_ = clock_.monotonic();
  setGazeOffset(*next);
}

// --- reading the pointer ---------------------------------------------------------------------

void DesktopPetController::pacePointerReads(QPointF qtPointer, bool eyesMoved) {
  if (!pointerTimer_) return;
  // The pointer alone is not enough: eyes still easing towards a resting pointer need further
  // readings.
  const bool still = !eyesMoved && lastReadPointer_ == qtPointer;
  lastReadPointer_ = qtPointer;
  // Perched, the ducking and the paws answer the pointer; dragged or hovered, the pet does.
  // Hovered with the pointer over the window itself, X tells the window when it moves or leaves.
  const bool reported = isDesktopHovering_ && window_->isVisible() && window_->underMouse();
  const bool atRest = !isAttached_ && !attachedWindow_->isVisible() && !isDragging_ &&
                      (!isDesktopHovering_ || reported) &&
                      !pump_->isActive(DesktopPetFrameSource::RevealSlide);
  const std::optional<QRectF> watched =
      window_->isVisible() ? std::optional(DesktopPetGaze::followArea(window_->geometry()))
                           : std::nullopt;
  const auto next = DesktopPetPointerPolling::interval(watched, qtPointer, atRest, still, reported);
  // An unchanged interval leaves the running timer alone instead of starting its wait over.
  if (next == pointerInterval_) return;
  pointerInterval_ = next;
  pointerTimer_->start(next);
}

// Drops a slow interval at once, without waiting for the next reading to choose a new one.
// Perching on the panel relies on this.
void DesktopPetController::readPointerEveryFrame() {
  if (!pointerTimer_ || pointerInterval_ == DesktopPetPointerPolling::kFrame) return;
  pointerInterval_ = DesktopPetPointerPolling::kFrame;
  pointerTimer_->start(pointerInterval_);
}

} // namespace olvu
