/*
 * Stateless rules for a resolved decoration: whether a worn crown removes it, whether it brings a
 * docked pet out, and what is drawn with it. The caller keeps the last event key and passes it
 * back, which is how a reveal happens once.
 */
#include "features/pet/decorations/desktop_pet_emoji_decoration_rules.h"

namespace olvu {

using ID = DesktopPetEmojiDecorationID;

std::optional<DesktopPetEmojiDecorationActivity> DesktopPetEmojiDecorationRules::crownFiltered(
    const std::optional<DesktopPetEmojiDecorationActivity>& activity, bool crownWorn) {
  if (activity && crownWorn && DesktopPetEmojiPlacements::isHeadGroup(activity->visual.placement))
    return std::nullopt;
  return activity;
}

bool DesktopPetEmojiDecorationRules::revealsFor(
    const std::optional<DesktopPetEmojiDecorationActivity>& activity,
    const std::optional<QString>& previousKey, const RevealInputs& in) {
  if (!activity || activity->isForced()) return false;
  // With no previous key, any scheduled occurrence counts as new.
  if (previousKey && *previousKey == activity->eventKey()) return false;
  return in.docked && !in.hoverExpanded && !in.dragging && !in.attached;
}

QList<DesktopPetEmojiDecorationVisual>
DesktopPetEmojiDecorationRules::decorationsToDraw(const DrawInputs& in) {
  using DesktopPetEmojiDecorationStackPolicy::uniqued;
  if (in.temporaryHidePlaying || in.floatingPresentationActive) return {};
  std::optional<DesktopPetEmojiDecorationVisual> crown;
  if (in.crownWorn) crown = DesktopPetEmojiDecorations::visual(ID::Crown);
  std::optional<DesktopPetEmojiDecorationVisual> active = in.active;
  if (crown && active && DesktopPetEmojiPlacements::isHeadGroup(active->placement)) active.reset();
  // Tested before the attached cases, so a dragged pet draws its tongue or crown even with
  // `attached` set.
  if (in.state == DesktopPetBehaviorState::Dragging)
    return uniqued({crown ? crown : DesktopPetEmojiDecorations::visual(ID::Tongue)});
  if (in.mode == DesktopPetInteractionMode::AttachedDecorative) return uniqued({crown});
  if (in.state == DesktopPetBehaviorState::HiddenPeek || in.attached) return {};
  // uniqued() drops whichever is empty; the crown comes last and so is painted on top.
  return uniqued({active, crown});
}

} // namespace olvu
