#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "features/pet/decorations/desktop_pet_floating_emoji_effect.h"
#include "features/pet/desktop_pet_behavior.h"
#include "foundation/civil_calendar.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

namespace olvu {

class DesktopPetController;
class DesktopPetEmojiDecorationResolver;
class Timer;

// What the desktop pet wears: the emoji decorations the calendar chooses (a docked pet comes
// out of its edge to show a new one) and the weekly floating emoji showers. GUI thread.
class DesktopPetDecorations {
public:
  explicit DesktopPetDecorations(DesktopPetController& pet);
  ~DesktopPetDecorations();

  // The worn decoration, after the crown filter; re-resolved with every behaviour refresh.
  std::optional<DesktopPetEmojiDecorationVisual> activeEmojiDecoration() const {
    return activeEmojiDecoration_;
  }
  std::optional<DesktopPetEmojiDecorationActivity> activeEmojiActivity() const {
    return activeEmojiActivity_;
  }
  bool isAutoRevealExpanded() const { return autoRevealExpanded_; }
  // What to draw, in order (the face mask among them).
  QList<DesktopPetEmojiDecorationVisual> emojiDecorations(DesktopPetInteractionMode mode) const;
  void refreshActiveEmojiDecoration();
  // The user's calendar for decorations and weekly windows; by default the system's, followed
  // when it changes.
  void setEmojiCalendar(const CivilCalendar::Settings& settings);
  // The poll of the idle tick.
  void updateFloatingEmojiEffectTrigger(const QDateTime& now);
  void scheduleNextFloatingEmojiEffects(const QDateTime& after);
  bool canStartFloatingEmojiEffect() const;
  void startFloatingEmojiEffect(DesktopPetFloatingEmojiEffectKind kind, const QDateTime& now);
  void resetFloatingEmojiEffect(bool scheduleNextTriggers);
  bool isFloatingEmojiPresentationActive() const;
  const std::optional<DesktopPetFloatingEmojiEffect>& activeFloatingEmojiEffect() const {
    return activeFloatingEmojiEffect_;
  }
  bool floatingEmojiEffectForcesReveal() const { return floatingEmojiEffectForcesReveal_; }
  const QHash<DesktopPetFloatingEmojiEffectKind, DesktopPetInterval>&
  floatingEmojiTriggerIntervals() const;
  // Something of the shower moves now: a frame pump repaints while this holds.
  bool isFloatingEmojiAnimating() const { return activeFloatingEmojiEffect_.has_value(); }
  // Where the particles' values come from (tests fix them).
  void setFloatingEmojiRandom(DesktopPetFloatingEmojiPresentation::UniformSource uniform);

  // For the controller and the other parts.
  void cancelEmojiReveal();
  // Back to the reveal a screenshot interrupted.
  void restoreAutoReveal(bool expanded) { autoRevealExpanded_ = expanded; }
  // Nothing worn while the pet is away.
  void takeOff();
  // A crying, angry or cool face blinks whatever the state.
  bool wearsBlinkingFaceDecoration() const;

  static constexpr std::chrono::seconds kHiddenEmojiRevealDuration{10};
  static constexpr std::chrono::seconds kFloatingEmojiEffectDuration{10};

private:
  void revealHiddenEmojiActivity();
  void endFloatingEmojiEffect();

  DesktopPetController& pet_;
  std::unique_ptr<DesktopPetEmojiDecorationResolver> emojiResolver_;
  std::optional<DesktopPetEmojiDecorationID> emojiDebugSelection_;
  std::optional<DesktopPetEmojiDecorationActivity> activeEmojiActivity_;
  std::optional<DesktopPetEmojiDecorationVisual> activeEmojiDecoration_;
  bool autoRevealExpanded_ = false;
  std::unique_ptr<Timer> emojiRevealEnd_;
  std::optional<DesktopPetFloatingEmojiEffect> activeFloatingEmojiEffect_;
  bool floatingEmojiEffectForcesReveal_ = false;
  std::unique_ptr<Timer> floatingEmojiEnd_;
  std::unique_ptr<DesktopPetFloatingEmojiTrigger> floatingEmojiTrigger_;
  DesktopPetFloatingEmojiPresentation::UniformSource floatingEmojiRandom_;
};

} // namespace olvu
