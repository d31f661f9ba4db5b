/*
 * Picks the pet's behaviour state from a set of flags, composes the sprite frame for that state,
 * and computes how the reaction marks fade and move. Nothing is remembered between calls: times
 * come in as elapsed seconds, and the frame is a copy of a library frame changed step by step. The
 * order of those steps matters, since later ones overwrite the eyes and mouth set by earlier ones.
 */
#include "features/pet/desktop_pet_behavior.h"

#include <algorithm>
#include <cmath>

namespace olvu {

DesktopPetHover desktopPetHoverAfterDrop(bool docked) {
  return {.hovering = docked, .suppressRevealUntilExit = docked};
}

DesktopPetBehaviorState resolveDesktopPetBehaviorState(const DesktopPetBehaviorInputs& in) {
  if (in.isAttached) return DesktopPetBehaviorState::Perched;
  if (in.isDragging) return DesktopPetBehaviorState::Dragging;
  if (in.pasteConfirmationActive) return DesktopPetBehaviorState::Pasting;
  if (in.clipboardExcitedActive) return DesktopPetBehaviorState::Excited;
  if (in.docked && !in.revealed) return DesktopPetBehaviorState::HiddenPeek;
  return DesktopPetBehaviorState::Idle;
}

namespace DesktopPetLockFeedback {

std::optional<DesktopPetLockFeedbackPhase> phase(double elapsed, double remaining) {
  // The end of the reaction is decided by `remaining` alone; the elapsed time just places the
  // wink, from 1.0 s up to but not including 1.16 s.
  if (remaining <= 0) return std::nullopt;
  if (elapsed >= kInitialOpen && elapsed < kInitialOpen + kWink)
    return DesktopPetLockFeedbackPhase::Wink;
  return DesktopPetLockFeedbackPhase::EyesOpen;
}

DesktopPetSpriteFrame apply(const DesktopPetSpriteFrame& frame,
                            std::optional<DesktopPetLockFeedbackPhase> phase) {
  if (!phase) return frame;
  using E = DesktopPetEyeStyle;
  DesktopPetSpriteFrame result = frame;
  // Shut or winking styles change to their open counterpart, so a crying or sweating face keeps
  // its look; styles not listed stay as they are.
  switch (frame.eyeStyle) {
  case E::Closed:
  case E::AngryFlareWinkRight:
  case E::WinkLeft:
  case E::WinkRight:
    result.eyeStyle = E::Open;
    break;
  case E::CryingClosed:
    result.eyeStyle = E::Crying;
    break;
  case E::SpeechlessSweatClosed:
    result.eyeStyle = E::SpeechlessSweat;
    break;
  default:
    break;
  }
  result.mouthStyle = DesktopPetMouthStyle::None;
  if (*phase == DesktopPetLockFeedbackPhase::Wink)
    result.rightEyeOverride = DesktopPetSingleEyeOverride::LockWink;
  return result;
}

} // namespace DesktopPetLockFeedback

namespace DesktopPetReactionCurves {

// The mark rises into place, holds, then drifts up while fading. With 1.2 s, 0.132 s gives p =
// 0.11 and q = 0.5, so opacity 0.5, scale 0.84 and offset 5. The duration must be positive, as it
// is the divisor.
DesktopPetRewardVisual reward(double elapsed, double duration) {
  const double p = std::min(elapsed / duration, 1.0);
  if (p < 0) return {0, 0.68, 10};
  if (p < 0.22) {
    const double q = p / 0.22;
    return {q, 0.68 + 0.32 * q, 10 - 10 * q};
  }
  if (p < 0.76) return {1, 1, 0};
  const double r = (p - 0.76) / 0.24;
  return {1 - r, 1 - 0.08 * r, -12 * r};
}

DesktopPetPasteConfirmationVisual pasteConfirmation(double elapsed, double duration) {
  // The floor keeps the division valid for a zero or negative duration.
  const double d = duration > 0.01 ? duration : 0.01;
  const double p = std::min(elapsed / d, 1.0);
  DesktopPetPasteConfirmationVisual visual;
  if (p < 0) {
    visual.opacity = 0;
    visual.scale = 0.72;
  } else if (p < 0.18) {
    const double q = p / 0.18;
    visual.opacity = q;
    visual.scale = 0.72 + 0.28 * q;
  } else if (p < 0.66) {
    visual.opacity = 1;
    visual.scale = 1;
  } else {
    const double r = (p - 0.66) / 0.34;
    visual.opacity = 1 - r;
    visual.scale = 1 - 0.1 * r;
  }
  return visual;
}

namespace {
// The start of the hold is included and its end is not, matching the comparisons in the curves.
// The fractions passed in must equal the curves' own breakpoints: for the reward over 1.2 s the
// hold runs from 0.264 s to 0.912 s.
std::optional<double> heldUntil(double elapsed, double duration, double from, double to) {
  if (elapsed < from * duration || elapsed >= to * duration) return std::nullopt;
  return to * duration;
}
} // namespace

std::optional<double> rewardHeldUntil(double elapsed, double duration) {
  return heldUntil(elapsed, duration, 0.22, 0.76);
}

std::optional<double> pasteConfirmationHeldUntil(double elapsed, double duration) {
  // Uses the same floor as the curve, so both agree on where the hold lies.
  return heldUntil(elapsed, duration > 0.01 ? duration : 0.01, 0.18, 0.66);
}

double markFrameTime(double elapsed, double frame, bool held) {
  // A held mark skips the rounding because the grid could pull it back into a fade: with 0.05 s
  // frames, 0.27 s would become 0.25 s, before the reward's hold begins at 0.264 s. The negated
  // test also catches a frame that is not a number.
  if (held || !(frame > 0)) return elapsed;
  return std::round(std::max(elapsed, 0.0) / frame) * frame;
}

} // namespace DesktopPetReactionCurves

DesktopPetEyeStyle ambientBlinkEyeStyle(int ambientFrameIndex) {
  const auto& list = DesktopPetSpriteLibrary::frames(DesktopPetBehaviorState::Idle);
  // An index outside the list takes the nearest end; the list must not be empty.
  return list[std::clamp(ambientFrameIndex, 0, int(list.size()) - 1)].eyeStyle;
}

namespace {
// The faces some decorations wear instead of the eye expression.
std::optional<DesktopPetSpriteFrame> decoratedFace(DesktopPetSpriteFrame frame,
                                                   std::optional<DesktopPetEmojiDecorationID> id,
                                                   DesktopPetEyeStyle blink) {
  using E = DesktopPetEyeStyle;
  if (!id) return std::nullopt;
  switch (*id) {
  // The sweat drop follows the frame's own closed eyes and keeps its mouth, while the fire and
  // crying faces follow the ambient blink and drop the mouth.
  case DesktopPetEmojiDecorationID::SweatDrop:
    frame.eyeStyle = frame.eyeStyle == E::Closed ? E::SpeechlessSweatClosed : E::SpeechlessSweat;
    return frame;
  case DesktopPetEmojiDecorationID::Fire:
    frame.eyeStyle = blink == E::Closed ? E::Closed : E::AngryFlare;
    frame.mouthStyle = DesktopPetMouthStyle::None;
    return frame;
  case DesktopPetEmojiDecorationID::Crying:
    frame.eyeStyle = blink == E::Closed ? E::CryingClosed : E::Crying;
    frame.mouthStyle = DesktopPetMouthStyle::None;
    return frame;
  case DesktopPetEmojiDecorationID::CoolEyes:
  case DesktopPetEmojiDecorationID::SpiderWeb:
    return DesktopPetEyeExpressions::spiderWebFrame(frame, blink);
  default:
    // No special face, so the caller falls back to the eye expression.
    return std::nullopt;
  }
}
} // namespace

DesktopPetSpriteFrame currentDesktopPetFrame(const DesktopPetFrameInputs& in) {
  const bool attached = in.mode == DesktopPetInteractionMode::AttachedDecorative;
  const DesktopPetBehaviorState state = attached ? DesktopPetBehaviorState::Perched : in.state;
  const auto& frames = DesktopPetSpriteLibrary::frames(state);
  const int count = int(frames.size());
  // Attached and ambient frames clamp their index, while animated states wrap the step. Adding the
  // count before the second remainder handles negative steps: -1 with 4 frames gives 3.
  const int index = attached || DesktopPetSpriteLibrary::isAmbient(state)
                        ? std::clamp(in.ambientFrameIndex, 0, count - 1)
                        : std::clamp(((in.animationStep % count) + count) % count, 0, count - 1);
  DesktopPetSpriteFrame frame = frames[index];
  // A peeking pet looks straight out of its edge, mouthless, unless it blinks.
  if (state == DesktopPetBehaviorState::HiddenPeek && in.dockedPeek &&
      frame.eyeStyle != DesktopPetEyeStyle::Closed) {
    frame.mouthStyle = DesktopPetMouthStyle::None;
    frame.eyeShiftX = 0;
  }
  const double s = std::max(in.desktopScale, 2.0);
  // Cool eyes shift the body by -0.5 at scales from 4 up to 5, and by -1.5 from 5 on.
  if (s >= 4 && in.eyeExpression == DesktopPetEyeExpression::Cool)
    frame.bodyOffsetY += s < 5 ? -0.5 : -1.5;
  const DesktopPetEyeStyle blink = ambientBlinkEyeStyle(in.ambientFrameIndex);
  // The first matching case decides the face: an attached pet ignores the decoration, and typing
  // or a shower also keeps the decorated faces out.
  if (attached) {
    frame = DesktopPetEyeExpressions::frame(in.eyeExpression, frame,
                                            DesktopPetBehaviorState::Perched, blink);
  } else if (in.typingPresentation) {
    if (in.eyeExpression == DesktopPetEyeExpression::Cool)
      frame = DesktopPetEyeExpressions::spiderWebFrame(frame, blink);
  } else if (in.floatingEmojiPresentation) {
    // The shower leaves the face as it is.
  } else if (const auto face = decoratedFace(frame, in.decoration, blink)) {
    frame = *face;
  } else {
    frame = DesktopPetEyeExpressions::frame(in.eyeExpression, frame, state, blink);
  }
  // Applied last so that the lock reaction overrides the eyes and mouth whichever case set them.
  return DesktopPetLockFeedback::apply(frame, in.lockPhase);
}

} // namespace olvu
