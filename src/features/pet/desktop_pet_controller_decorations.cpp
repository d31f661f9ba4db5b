/*
 * Keeps the decoration the pet wears and runs its floating emoji showers.
 * refreshActiveEmojiDecoration() resolves the current activity, redraws when its visual changes
 * and may bring a docked pet out to show it. Showers go from a scheduled trigger table through a
 * poll to a start and an end or reset. Both can hold the pet out from its edge, each with its own
 * flag. The resolver must be set before either path runs, as it is dereferenced unchecked.
 */
#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"
#include "features/pet/decorations/desktop_pet_emoji_decoration_rules.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"

// The pet's emoji decorations (chosen by the calendar) and its weekly floating emoji showers.
namespace olvu {

void DesktopPetController::setEmojiCalendar(const CivilCalendar::Settings& settings) {
  // The showers' schedule reads this resolver's calendar too. A trigger table already filled is
  // not rebuilt here, and the worn decoration changes only at the next refresh.
  emojiResolver_ = std::make_unique<DesktopPetEmojiDecorationResolver>(settings);
}

void DesktopPetController::setFloatingEmojiRandom(
    DesktopPetFloatingEmojiPresentation::UniformSource uniform) {
  // Used when a shower starts; one already running keeps its particles.
  floatingEmojiRandom_ = std::move(uniform);
}

bool DesktopPetController::revealedAtEdge() const {
  // Three independent reasons to stay out: clearing one does not hide the pet while another holds.
  return hoverExpanded_ || autoRevealExpanded_ || floatingEmojiEffectForcesReveal_;
}

// Clears the timer and the flag but moves nothing; placing the pet again is left to the caller.
void DesktopPetController::cancelEmojiReveal() {
  emojiRevealEnd_->stop();
  autoRevealExpanded_ = false;
}

bool DesktopPetController::wearsBlinkingFaceDecoration() const {
  if (!activeEmojiDecoration_ || isFloatingEmojiPresentationActive()) return false;
  using ID = DesktopPetEmojiDecorationID;
  const ID id = activeEmojiDecoration_->id;
  return id == ID::Fire || id == ID::Crying || id == ID::CoolEyes || id == ID::SpiderWeb;
}

// --- decorations -----------------------------------------------------------------------------

void DesktopPetController::refreshActiveEmojiDecoration() {
  if (!settings_.enabled) {
    // The activity is forgotten with its visual, so the first refresh after enabling has no
    // previous key to compare with.
    activeEmojiActivity_.reset();
    activeEmojiDecoration_.reset();
    return;
  }
  emojiDebugSelection_ = DesktopPetEmojiDecorations::fromRawValue(settings_.emojiDebugSelection);
  const auto activity = DesktopPetEmojiDecorationRules::crownFiltered(
      emojiResolver_->resolve(clock_.now(), emojiDebugSelection_), settings_.superFansCrownEnabled);
  // Taken before the activity is overwritten, since revealsFor() below needs both the old and the
  // new event.
  std::optional<QString> previousKey;
  if (activeEmojiActivity_) previousKey = activeEmojiActivity_->eventKey();
  activeEmojiActivity_ = activity;
  std::optional<DesktopPetEmojiDecorationVisual> visual;
  if (activity) visual = activity->visual;
  if (visual != activeEmojiDecoration_) {
    activeEmojiDecoration_ = visual;
    redraw();
  }
  // Checked even when the visual is unchanged, because a different event can wear the same one.
  // The new activity is already stored, so the refresh that refreshBehaviorState() makes in turn
  // finds it as the previous event.
  if (DesktopPetEmojiDecorationRules::revealsFor(
          activity, previousKey, {docked(), hoverExpanded_, isDragging_, isAttached_}))
    revealHiddenEmojiActivity();
}

void DesktopPetController::revealHiddenEmojiActivity() {
  if (!activeEmojiActivity_ || activeEmojiActivity_->isForced()) return;
  if (!docked() || hoverExpanded_ || isDragging_ || isAttached_) return;
  emojiRevealEnd_->stop();
  // Set before the calls below: refreshBehaviorState() resolves the state from revealedAtEdge(),
  // which reads this flag.
  autoRevealExpanded_ = true;
  applyRestingPlacement(true);
  refreshBehaviorState();
  emojiRevealEnd_->start(kHiddenEmojiRevealDuration);
}

QList<DesktopPetEmojiDecorationVisual>
DesktopPetController::emojiDecorations(DesktopPetInteractionMode mode) const {
  DesktopPetEmojiDecorationRules::DrawInputs in;
  in.mode = mode;
  in.state = behaviorState_;
  in.attached = isAttached_;
  in.crownWorn = settings_.superFansCrownEnabled;
  in.temporaryHidePlaying = temporaryHideAnimation_.has_value();
  in.floatingPresentationActive = isFloatingEmojiPresentationActive();
  in.active = activeEmojiDecoration_;
  return DesktopPetEmojiDecorationRules::decorationsToDraw(in);
}

// --- floating emoji --------------------------------------------------------------------------

const QHash<DesktopPetFloatingEmojiEffectKind, DesktopPetInterval>&
DesktopPetController::floatingEmojiTriggerIntervals() const {
  return floatingEmojiTrigger_->table();
}

void DesktopPetController::scheduleNextFloatingEmojiEffects(const QDateTime& after) {
  // The schedule only borrows the calendar by pointer, so it is built for each call and not kept:
  // setEmojiCalendar() may replace the resolver.
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&emojiResolver_->calendar()};
  floatingEmojiTrigger_->reschedule(schedule, after.toMSecsSinceEpoch());
}

void DesktopPetController::updateFloatingEmojiEffectTrigger(const QDateTime& now) {
  if (!settings_.enabled) return;
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&emojiResolver_->calendar()};
  // Polled even while no shower may start; the trigger is told so through the last argument.
  if (const auto kind = floatingEmojiTrigger_->poll(schedule, now.toMSecsSinceEpoch(),
                                                    canStartFloatingEmojiEffect()))
    startFloatingEmojiEffect(*kind, now);
}

bool DesktopPetController::canStartFloatingEmojiEffect() const {
  using S = DesktopPetBehaviorState;
  // A shower needs a visible pet at rest, with no reveal under way and no decoration worn.
  // HiddenPeek is allowed because startFloatingEmojiEffect() brings a docked pet out first.
  return settings_.enabled && !temporaryHideAnimation_ && !activeFloatingEmojiEffect_ &&
         window_->isVisible() && !isAttached_ && !isDragging_ &&
         (behaviorState_ == S::Idle || behaviorState_ == S::HiddenPeek) && !hoverExpanded_ &&
         !autoRevealExpanded_ && !floatingEmojiEffectForcesReveal_ &&
         !isTypingPresentationActive() && !activeEmojiDecoration_;
}

void DesktopPetController::startFloatingEmojiEffect(DesktopPetFloatingEmojiEffectKind kind,
                                                    const QDateTime& now) {
  floatingEmojiEnd_->stop();
  if (docked() && !hoverExpanded_) {
    // The emoji reveal and the redock timer are stopped first, so that neither sends the pet back
    // during the shower. The shower's own flag then keeps it out.
    cancelEmojiReveal();
    redockTimer_->stop();
    floatingEmojiEffectForcesReveal_ = true;
    applyRestingPlacement(true);
    refreshBehaviorState();
  }
  activeFloatingEmojiEffect_ = DesktopPetFloatingEmojiEffect{
      kind, now, double(kFloatingEmojiEffectDuration.count()),
      DesktopPetFloatingEmojiPresentation::makeParticles(kind, floatingEmojiRandom_)};
  floatingEmojiEnd_->start(kFloatingEmojiEffectDuration);
  refreshFramePump();
  redraw();
}

void DesktopPetController::endFloatingEmojiEffect() {
  activeFloatingEmojiEffect_.reset();
  refreshFramePump();
  // Copied before it is cleared: the pet slides back only if the shower brought it out. If the
  // pointer is over it by then, hoverExpanded_ keeps it where it is.
  const bool forced = floatingEmojiEffectForcesReveal_;
  floatingEmojiEffectForcesReveal_ = false;
  if (forced && !isAttached_ && !isDragging_ && !hoverExpanded_ && docked())
    applyRestingPlacement(true);
  refreshBehaviorState();
}

// Unlike endFloatingEmojiEffect(), this neither moves the pet nor refreshes its state. hideAll()
// passes false, which empties the table; applySettings() fills it again on enabling.
void DesktopPetController::resetFloatingEmojiEffect(bool scheduleNextTriggers) {
  floatingEmojiEnd_->stop();
  const bool had = activeFloatingEmojiEffect_.has_value();
  activeFloatingEmojiEffect_.reset();
  floatingEmojiEffectForcesReveal_ = false;
  if (scheduleNextTriggers && settings_.enabled)
    scheduleNextFloatingEmojiEffects(clock_.now());
  else
    floatingEmojiTrigger_->clearTable();
  refreshFramePump();
  if (had) window_->markChanged();
}

bool DesktopPetController::isFloatingEmojiPresentationActive() const {
  // True guarantees that an effect is set, which viewModel() relies on when it reads the start
  // date. A running effect is not presented while the pet peeks, perches or dives.
  return !temporaryHideAnimation_ && activeFloatingEmojiEffect_ && !isAttached_ &&
         behaviorState_ != DesktopPetBehaviorState::HiddenPeek;
}

} // namespace olvu
