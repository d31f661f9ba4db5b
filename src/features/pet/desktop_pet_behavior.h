#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "features/pet/desktop_pet_sprite_frame.h"

#include <optional>

namespace olvu {

// What decides the pet's behaviour state, read at one moment.
struct DesktopPetBehaviorInputs {
  bool isAttached = false;
  bool isDragging = false;
  bool pasteConfirmationActive = false; // now is before the paste confirmation's end
  bool clipboardExcitedActive = false;  // now is before the excited window's end
  bool docked = false;                  // the resting placement has a left, right or bottom edge
  bool revealed = false;                // hover, decoration or floating effect brings it out
};

// The first state that applies: perched, dragging, pasting, excited, peeking, idle.
DesktopPetBehaviorState resolveDesktopPetBehaviorState(const DesktopPetBehaviorInputs& in);

// The pointer's standing with the desktop pet, as the hover rules keep it.
struct DesktopPetHover {
  bool hovering = false;                // the pointer counts as over the pet
  bool suppressRevealUntilExit = false; // an entry does not bring a docked pet out
  bool operator==(const DesktopPetHover&) const = default;
};

// Right after a drop. A pet that docked slides away under the pointer that dropped it: that
// pointer counts as over it, with the reveal held, so a pointer resting on the sliver does not
// pull it straight out, and the first check that finds the pointer off the pet is the exit that
// lets the next entry bring it out (a drop that found no pointer over the pet after it would
// otherwise swallow that entry).
DesktopPetHover desktopPetHoverAfterDrop(bool docked);

// The lock reaction's moment: eyes held open, or the right eye winked shut.
enum class DesktopPetLockFeedbackPhase { EyesOpen, Wink };

namespace DesktopPetLockFeedback {
constexpr double kInitialOpen = 1.0;
constexpr double kWink = 0.16;
constexpr double kRecoveryOpen = 2.0;
constexpr double kTotal = kInitialOpen + kWink + kRecoveryOpen;
// `elapsed` seconds since the lock; none once `remaining` is not positive.
std::optional<DesktopPetLockFeedbackPhase> phase(double elapsed, double remaining);
// Eyes forced open, no mouth, the right eye shut while winking.
DesktopPetSpriteFrame apply(const DesktopPetSpriteFrame& frame,
                            std::optional<DesktopPetLockFeedbackPhase> phase);
} // namespace DesktopPetLockFeedback

// The "+1" mark after a copy.
struct DesktopPetRewardVisual {
  double opacity = 0;
  double scale = 0;
  double offsetY = 0; // points, positive downwards
  bool operator==(const DesktopPetRewardVisual&) const = default;
};
// The "✓" mark after a paste by click.
struct DesktopPetPasteConfirmationVisual {
  QString symbol = QStringLiteral("✓");
  double opacity = 0;
  double scale = 0;
  double offsetX = 0;
  double offsetY = 0;
  bool operator==(const DesktopPetPasteConfirmationVisual&) const = default;
};

namespace DesktopPetReactionCurves {
// `elapsed` seconds since the copy, over the 1.2 s window.
DesktopPetRewardVisual reward(double elapsed, double duration = 1.2);
DesktopPetPasteConfirmationVisual pasteConfirmation(double elapsed, double duration);
// While a mark holds still between its fades, the elapsed seconds at which it moves again;
// nothing while it moves.
std::optional<double> rewardHeldUntil(double elapsed, double duration = 1.2);
std::optional<double> pasteConfirmationHeldUntil(double elapsed, double duration);
// The time a mark's frame shows for `elapsed` seconds: on the frame clock's grid of `frame`
// seconds (at most half a frame off), so that every reaction draws the same pictures; a mark
// that holds (`held`) shows its hold.
double markFrameTime(double elapsed, double frame, bool held);
} // namespace DesktopPetReactionCurves

// Everything the current frame depends on (the blink style is the ambient list's eye style at
// the blink index).
struct DesktopPetFrameInputs {
  DesktopPetInteractionMode mode = DesktopPetInteractionMode::DesktopInteractive;
  DesktopPetBehaviorState state = DesktopPetBehaviorState::Idle;
  int animationStep = 0;
  int ambientFrameIndex = 0;
  DesktopPetEyeExpression eyeExpression = DesktopPetEyeExpression::Regular;
  double desktopScale = 4;
  bool dockedPeek = false; // the resting placement is docked at an edge
  bool typingPresentation = false;
  std::optional<DesktopPetLockFeedbackPhase> lockPhase;
  bool floatingEmojiPresentation = false;
  std::optional<DesktopPetEmojiDecorationID> decoration; // the worn one
};

// The picture of the pet for one presentation.
DesktopPetSpriteFrame currentDesktopPetFrame(const DesktopPetFrameInputs& in);
// The eye style of the ambient list at the blink index.
DesktopPetEyeStyle ambientBlinkEyeStyle(int ambientFrameIndex);

} // namespace olvu
