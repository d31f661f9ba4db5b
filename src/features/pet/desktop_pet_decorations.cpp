/*
 * Keeps track of the emoji the pet wears and runs the timed emoji showers, bringing a docked pet
 * out of its edge for either. refreshActiveEmojiDecoration() resolves the decoration, redraws when
 * it changes and may start a ten-second reveal. updateFloatingEmojiEffectTrigger() polls the
 * weekly schedule and starts a shower when the pet's state allows one. Each ends through its own
 * one-shot timer, which sends a docked pet back. The two reveals have separate flags, and starting
 * a shower on a hidden pet cancels a decoration reveal.
 */
#include "features/pet/desktop_pet_decorations.h"

#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"
#include "features/pet/decorations/desktop_pet_emoji_decoration_rules.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"

// The pet's emoji decorations (chosen by the calendar) and its weekly floating emoji showers.
namespace olvu {

DesktopPetDecorations::DesktopPetDecorations(DesktopPetController& pet) : pet_(pet) {
  emojiResolver_ = std::make_unique<DesktopPetEmojiDecorationResolver>(
      DesktopPetEmojiDecorationResolver::followingSystem());
  floatingEmojiTrigger_ = std::make_unique<DesktopPetFloatingEmojiTrigger>();
  floatingEmojiRandom_ = DesktopPetFloatingEmojiPresentation::systemUniform();
  emojiRevealEnd_ = pet_.clock().createTimer(Timer::Mode::SingleShot, [this] {
    // The same applyRestingPlacement() call brings the pet out and puts it back, so the flag has
    // to change before it.
    autoRevealExpanded_ = false;
    DesktopPetPlacementControl& placement = pet_.placement();
    // A pet that was attached, dragged or otherwise revealed in the meantime stays where it is.
    if (!pet_.perch().isAttached() && !placement.isDragging() && !placement.isRevealed() &&
        placement.docked())
      placement.applyRestingPlacement(true);
    pet_.refreshBehaviorState();
  });
  floatingEmojiEnd_ =
      pet_.clock().createTimer(Timer::Mode::SingleShot, [this] { endFloatingEmojiEffect(); });
}

// Defined here because the header only forward-declares the timer and resolver types, and
// unique_ptr needs them complete to destroy them.
DesktopPetDecorations::~DesktopPetDecorations() = default;

// Only forgets what is worn: it neither redraws nor ends a running reveal, which is the work of
// cancelEmojiReveal().
void DesktopPetDecorations::takeOff() {
  activeEmojiActivity_.reset();
  activeEmojiDecoration_.reset();
}

void DesktopPetDecorations::setEmojiCalendar(const CivilCalendar::Settings& settings) {
  // Schedules are built from the resolver's calendar on each call, so later polls use the new one.
  // The trigger's interval table is not recomputed here.
  emojiResolver_ = std::make_unique<DesktopPetEmojiDecorationResolver>(settings);
}

void DesktopPetDecorations::setFloatingEmojiRandom(
    DesktopPetFloatingEmojiPresentation::UniformSource uniform) {
  floatingEmojiRandom_ = std::move(uniform);
}

// Ends the reveal in state only; moving the pet is left to the caller.
void DesktopPetDecorations::cancelEmojiReveal() {
  emojiRevealEnd_->stop();
  autoRevealExpanded_ = false;
}

bool DesktopPetDecorations::wearsBlinkingFaceDecoration() const {
  if (!activeEmojiDecoration_ || isFloatingEmojiPresentationActive()) return false;
  using ID = DesktopPetEmojiDecorationID;
  const ID id = activeEmojiDecoration_->id;
  return id == ID::Fire || id == ID::Crying || id == ID::CoolEyes || id == ID::SpiderWeb;
}

// --- decorations -----------------------------------------------------------------------------

void DesktopPetDecorations::refreshActiveEmojiDecoration() {
  if (!pet_.settings().enabled) {
    activeEmojiActivity_.reset();
    activeEmojiDecoration_.reset();
    return;
  }
  emojiDebugSelection_ =
      DesktopPetEmojiDecorations::fromRawValue(pet_.settings().emojiDebugSelection);
  const auto activity = DesktopPetEmojiDecorationRules::crownFiltered(
      emojiResolver_->resolve(pet_.clock().now(), emojiDebugSelection_),
      pet_.settings().superFansCrownEnabled);
  // The old key is read before the activity is replaced, so that revealsFor() can tell a new event
  // from one already shown.
  std::optional<QString> previousKey;
  if (activeEmojiActivity_) previousKey = activeEmojiActivity_->eventKey();
  activeEmojiActivity_ = activity;
  std::optional<DesktopPetEmojiDecorationVisual> visual;
  if (activity) visual = activity->visual;
  // Compares the visual, not the event: a new event with the same look needs no redraw but can
  // still cause a reveal.
  if (visual != activeEmojiDecoration_) {
    activeEmojiDecoration_ = visual;
    pet_.redraw();
  }
  const DesktopPetPlacementControl& placement = pet_.placement();
  // The new activity is already stored at this point. The reveal refreshes the behaviour, which
  // resolves the decoration again, and that nested pass then finds the same event key and not a
  // new one.
  if (DesktopPetEmojiDecorationRules::revealsFor(activity, previousKey,
                                                 {placement.docked(), placement.isRevealed(),
                                                  placement.isDragging(),
                                                  pet_.perch().isAttached()}))
    revealHiddenEmojiActivity();
}

void DesktopPetDecorations::revealHiddenEmojiActivity() {
  // A forced activity never brings the pet out by itself.
  if (!activeEmojiActivity_ || activeEmojiActivity_->isForced()) return;
  const DesktopPetPlacementControl& placement = pet_.placement();
  if (!placement.docked() || placement.isRevealed() || placement.isDragging() ||
      pet_.perch().isAttached())
    return;
  // Stopped first so that an earlier reveal cannot cut this one short; the ten seconds count from
  // the start below.
  emojiRevealEnd_->stop();
  autoRevealExpanded_ = true;
  pet_.placement().applyRestingPlacement(true);
  pet_.refreshBehaviorState();
  emojiRevealEnd_->start(kHiddenEmojiRevealDuration);
}

QList<DesktopPetEmojiDecorationVisual>
DesktopPetDecorations::emojiDecorations(DesktopPetInteractionMode mode) const {
  DesktopPetEmojiDecorationRules::DrawInputs in;
  in.mode = mode;
  in.state = pet_.behaviorState();
  in.attached = pet_.perch().isAttached();
  in.crownWorn = pet_.settings().superFansCrownEnabled;
  in.temporaryHidePlaying = pet_.portals().temporaryHideAnimation().has_value();
  in.floatingPresentationActive = isFloatingEmojiPresentationActive();
  in.active = activeEmojiDecoration_;
  return DesktopPetEmojiDecorationRules::decorationsToDraw(in);
}

// --- floating emoji --------------------------------------------------------------------------

const QHash<DesktopPetFloatingEmojiEffectKind, DesktopPetInterval>&
DesktopPetDecorations::floatingEmojiTriggerIntervals() const {
  return floatingEmojiTrigger_->table();
}

void DesktopPetDecorations::scheduleNextFloatingEmojiEffects(const QDateTime& after) {
  // The schedule only points at the resolver's calendar, so it must not outlive the resolver.
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&emojiResolver_->calendar()};
  floatingEmojiTrigger_->reschedule(schedule, after.toMSecsSinceEpoch());
}

void DesktopPetDecorations::updateFloatingEmojiEffectTrigger(const QDateTime& now) {
  if (!pet_.settings().enabled) return;
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&emojiResolver_->calendar()};
  // The trigger is polled even while a shower may not start. It is told so, and decides itself
  // what becomes of one that is due.
  if (const auto kind = floatingEmojiTrigger_->poll(schedule, now.toMSecsSinceEpoch(),
                                                    canStartFloatingEmojiEffect()))
    startFloatingEmojiEffect(*kind, now);
}

bool DesktopPetDecorations::canStartFloatingEmojiEffect() const {
  using S = DesktopPetBehaviorState;
  const DesktopPetPlacementControl& placement = pet_.placement();
  const S state = pet_.behaviorState();
  // A shower needs an idle or peeking pet with no other presentation running. Any worn decoration
  // blocks it, as does a reveal of either kind.
  return pet_.settings().enabled && !pet_.portals().temporaryHideAnimation() &&
         !activeFloatingEmojiEffect_ && pet_.isDesktopVisible() && !pet_.perch().isAttached() &&
         !placement.isDragging() && (state == S::Idle || state == S::HiddenPeek) &&
         !placement.isRevealed() && !autoRevealExpanded_ && !floatingEmojiEffectForcesReveal_ &&
         !pet_.liveliness().isTypingPresentationActive() && !activeEmojiDecoration_;
}

void DesktopPetDecorations::startFloatingEmojiEffect(DesktopPetFloatingEmojiEffectKind kind,
                                                     const QDateTime& now) {
  floatingEmojiEnd_->stop();
  // A hidden pet has to come out first. The decoration reveal and the redock timer are stopped
  // because either could pull it back during the shower, and the flag is set before the placement
  // is applied.
  if (pet_.placement().docked() && !pet_.placement().isRevealed()) {
    cancelEmojiReveal();
    pet_.placement().stopRedock();
    floatingEmojiEffectForcesReveal_ = true;
    pet_.placement().applyRestingPlacement(true);
    pet_.refreshBehaviorState();
  }
  // The particles are made once and kept with the start time, so the whole shower is drawn from
  // one fixed set.
  activeFloatingEmojiEffect_ = DesktopPetFloatingEmojiEffect{
      kind, now, double(kFloatingEmojiEffectDuration.count()),
      DesktopPetFloatingEmojiPresentation::makeParticles(kind, floatingEmojiRandom_)};
  floatingEmojiEnd_->start(kFloatingEmojiEffectDuration);
  // Called after the effect is stored, because the frame pump repaints only while there is
  // something to animate.
  pet_.portals().refreshFramePump();
  pet_.redraw();
}

void DesktopPetDecorations::endFloatingEmojiEffect() {
  activeFloatingEmojiEffect_.reset();
  pet_.portals().refreshFramePump();
  // Remembered and cleared before the placement is applied, so the pet goes back in. A pet that
  // was not forced out is not moved.
  const bool forced = floatingEmojiEffectForcesReveal_;
  floatingEmojiEffectForcesReveal_ = false;
  DesktopPetPlacementControl& placement = pet_.placement();
  if (forced && !pet_.perch().isAttached() && !placement.isDragging() && !placement.isRevealed() &&
      placement.docked())
    placement.applyRestingPlacement(true);
  pet_.refreshBehaviorState();
}

// Ends a shower at once, without sliding a forced-out pet back; a caller that needs it moved must
// apply the placement.
void DesktopPetDecorations::resetFloatingEmojiEffect(bool scheduleNextTriggers) {
  floatingEmojiEnd_->stop();
  const bool had = activeFloatingEmojiEffect_.has_value();
  activeFloatingEmojiEffect_.reset();
  floatingEmojiEffectForcesReveal_ = false;
  // A disabled pet ends up with an empty table whatever the argument says, so no shower stays
  // planned for it.
  if (scheduleNextTriggers && pet_.settings().enabled)
    scheduleNextFloatingEmojiEffects(pet_.clock().now());
  else
    floatingEmojiTrigger_->clearTable();
  pet_.portals().refreshFramePump();
  // Only a shower that was really running left something on the window to repaint.
  if (had) pet_.desktopWindow()->markChanged();
}

// Narrower than isFloatingEmojiAnimating(): the effect may still be running while the pet peeks
// from its edge, yet it does not count as presented then.
bool DesktopPetDecorations::isFloatingEmojiPresentationActive() const {
  return !pet_.portals().temporaryHideAnimation() && activeFloatingEmojiEffect_ &&
         !pet_.perch().isAttached() && pet_.behaviorState() != DesktopPetBehaviorState::HiddenPeek;
}

} // namespace olvu
