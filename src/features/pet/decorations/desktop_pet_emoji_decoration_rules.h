#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "features/pet/desktop_pet_sprite_frame.h"

namespace olvu {

// What the controller does with a resolved decoration, as pure rules.
namespace DesktopPetEmojiDecorationRules {
// A worn crown hides every head-group decoration.
std::optional<DesktopPetEmojiDecorationActivity>
crownFiltered(const std::optional<DesktopPetEmojiDecorationActivity>& activity, bool crownWorn);

struct RevealInputs {
  bool docked = false; // resting at the left, right or bottom edge
  bool hoverExpanded = false;
  bool dragging = false;
  bool attached = false;
};
// A docked pet comes out for a calendar decoration once per occurrence.
bool revealsFor(const std::optional<DesktopPetEmojiDecorationActivity>& activity,
                const std::optional<QString>& previousKey, const RevealInputs& in);

struct DrawInputs {
  DesktopPetInteractionMode mode = DesktopPetInteractionMode::DesktopInteractive;
  DesktopPetBehaviorState state = DesktopPetBehaviorState::Idle;
  bool attached = false;
  bool crownWorn = false;
  bool temporaryHidePlaying = false;
  bool floatingPresentationActive = false;
  std::optional<DesktopPetEmojiDecorationVisual> active;
};
// In drawing order: the tongue (or only the crown) while dragged, only the crown when perched,
// nothing while peeking, else the active decoration and the crown.
QList<DesktopPetEmojiDecorationVisual> decorationsToDraw(const DrawInputs& in);
} // namespace DesktopPetEmojiDecorationRules

} // namespace olvu
