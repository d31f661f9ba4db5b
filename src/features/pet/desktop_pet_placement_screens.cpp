/*
 * Checks where the pet's panel is against where its resting placement puts it, and moves the panel
 * when the two disagree. A screen change arms a row of timers; each one asks
 * recoverFromUnavailableScreenIfNeeded whether to act, and rehomeToActiveScreen does the moving.
 * The settings window and the screenshot freeze instead save the panel's origin at their start and
 * hand it back at their end. Containment works from the other side: it takes the panel's actual
 * frame and rewrites the resting placement and the screen ids from it.
 */
#include "features/pet/desktop_pet_placement_control.h"

#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_screen_recovery_policy.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"

#include <QSet>

// The desktop pet after the screens changed, and held still while the settings window is open.
namespace olvu {

void DesktopPetPlacementControl::handleScreensChanged() {
  const QList<QRectF> previous = lastScreenFrames_;
  lastScreenFrames_ = screenFrames();
  // The stored frames are already replaced here, so the next change is compared with this one even
  // after the early return. A floating or invisible pet goes on to the checks even when the frames
  // are equivalent.
  if (pet_.isDesktopVisible() && docked() &&
      DesktopPetScreenRecoveryPolicy::areScreenFramesEquivalent(previous, lastScreenFrames_))
    return;
  scheduleScreenRecoveryChecks();
}

void DesktopPetPlacementControl::scheduleScreenRecoveryChecks() {
  // A direct call, as after a wake, has not been through handleScreensChanged, so the frames are
  // read here too; otherwise the next change would be compared with an outdated list.
  lastScreenFrames_ = screenFrames();
  recoveryChecks_.clear();
  const auto& delays = DesktopPetScreenRecoveryPolicy::schedule();
  for (qsizetype i = 0; i < delays.size(); ++i) {
    const bool last = i == delays.size() - 1;
    std::shared_ptr<Timer> check = pet_.clock().createTimer(
        Timer::Mode::SingleShot, [this, last] { recoverFromUnavailableScreenIfNeeded(last); });
    recoveryChecks_.append(check);
  }
  // Started after the list is whole: a check due now may run inside start().
  for (qsizetype i = 0; i < delays.size(); ++i)
    recoveryChecks_[i]->start(delays[i]);
}

// The frame the panel should have on this screen: the hidden origin for a docked pet that is not
// revealed, else the placement's own point. Without a resting placement there is nothing to
// compare with, and the caller then does not count the pet as misplaced.
std::optional<QRectF>
DesktopPetPlacementControl::expectedDesktopFrame(const DisplayInfo& screen) const {
  if (!restingPlacement_) return std::nullopt;
  const auto ps = policyScreen(screen);
  const std::optional<DesktopPetPlacement> placement = DesktopPetDockingPolicy::normalizedPlacement(
      restingPlacement_, ps, panelSize(), insets(), screenFrames());
  const QPointF origin = placement->dockEdge != DesktopPetDockEdge::None && !revealedAtEdge()
                             ? DesktopPetDockingPolicy::hiddenOrigin(*placement, panelSize(), ps,
                                                                     insets(), screenFrames())
                             : QPointF(placement->x, placement->y);
  return QRectF(origin, panelSize());
}

void DesktopPetPlacementControl::recoverFromUnavailableScreenIfNeeded(bool isLastInSchedule) {
  if (!pet_.settings().enabled || pet_.perch().isAttached() || isDragging_ || screenshotSnapshot_)
    return;
  // Falls back to the first screen when the pet's own is disconnected, so a target id that differs
  // from the placement's id is the first sign of a lost screen.
  const std::optional<DisplayInfo> target = placementScreen();
  if (!target) return;
  const std::optional<QString> targetID = screenID(*target);
  QSet<QString> live;
  for (const DisplayInfo& d : pet_.screens().displays())
    if (const auto id = screenID(d)) live.insert(*id);
  // True only when the target is the one screen left. A pet placed on B with just A connected
  // waits for the last check; with A and C connected, live holds two ids, this is false and the
  // pet is rehomed at the first check.
  const bool petScreenGone =
      restingPlacementScreenID_ && targetID && *restingPlacementScreenID_ != *targetID &&
      live == QSet<QString>{*targetID} && !live.contains(*restingPlacementScreenID_);
  if (petScreenGone) {
    // Its screen may come back: only the last check moves it, and a floating pet only when
    // its panel meets no screen any more.
    if (!isLastInSchedule) return;
    if (!docked() && !DesktopPetScreenRecoveryPolicy::shouldRecoverDesktopPet(pet_.desktopFrame(),
                                                                              screenFrames()))
      return;
  }
  rehomeToActiveScreen();
}

void DesktopPetPlacementControl::rehomeToActiveScreen() {
  const std::optional<DisplayInfo> target = placementScreen();
  if (!target) return;
  const std::optional<QString> targetID = screenID(*target);
  // Worked out before the hover state is cleared below, so a pet that is out of its edge is
  // measured against its revealed place and not against the hidden one.
  const std::optional<QRectF> expected = expectedDesktopFrame(*target);
  const bool lost =
      DesktopPetScreenRecoveryPolicy::shouldRecoverDesktopPet(pet_.desktopFrame(), screenFrames());
  const bool misplaced = expected && DesktopPetScreenRecoveryPolicy::shouldRealignDesktopPet(
                                         pet_.desktopFrame(), *expected);
  // Makes repeated checks harmless: once a check has put the pet right, the later ones stop here.
  // An invisible pet does not stop here and is shown at the end.
  if (pet_.isDesktopVisible() && currentScreenID_ == targetID && !lost && !misplaced) return;
  redockTimer_->stop();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  pet_.decorations().cancelEmojiReveal();
  const ScreenPlacement placed = placeOnScreen(*target);
  if (placed.normalizationMoved || placed.previousID != targetID) notePlacementChanged(targetID);
  pet_.refreshBehaviorState();
  applyRestingPlacement(false);
  if (pet_.settings().enabled && !pet_.perch().isAttached()) pet_.showDesktopWindow();
}

void DesktopPetPlacementControl::beginSettingsWindowPresentation() {
  isSettingsWindowPresenting_ = true;
  didDragDuringSettingsPresentation_ = false;
  redockTimer_->stop();
  // A second begin without an end in between keeps the first origin.
  if (!pet_.perch().isAttached() && pet_.isDesktopVisible() && !settingsPresentationOrigin_)
    settingsPresentationOrigin_ = pet_.desktopFrame().topLeft();
}

void DesktopPetPlacementControl::endSettingsWindowPresentation() {
  const std::optional<QPointF> origin = settingsPresentationOrigin_;
  const bool dragged = didDragDuringSettingsPresentation_;
  // The state is cleared before setOrigin runs, because that call does not ask to ignore the
  // settings freeze and so needs the freeze to be over.
  settingsPresentationOrigin_.reset();
  didDragDuringSettingsPresentation_ = false;
  isSettingsWindowPresenting_ = false;
  if (dragged || pet_.perch().isAttached() || !pet_.isDesktopVisible() || !origin) return;
  setOrigin(*origin, false, false);
}

// --- the screenshot freeze ----------------------------------------------------------------

void DesktopPetPlacementControl::suspendPositionChangesForScreenshot() {
  if (screenshotSnapshot_) return;
  const QRectF frame = pet_.desktopFrame();
  // Filled by position, so the order must match the fields of ScreenshotSnapshot; the neighbouring
  // bools would swap without a compile error.
  screenshotSnapshot_ = ScreenshotSnapshot{pet_.isDesktopVisible(),
                                           restingPlacement_,
                                           currentScreenID_,
                                           frame.topLeft(),
                                           frame.size(),
                                           hoverExpanded_,
                                           isDesktopHovering_,
                                           pet_.decorations().isAutoRevealExpanded()};
  redockTimer_->stop();
}

void DesktopPetPlacementControl::resumePositionChangesAfterScreenshot() {
  // Suspensions are not counted: the first resume ends the freeze and further ones return here.
  if (!screenshotSnapshot_) return;
  redockTimer_->stop();
  const ScreenshotSnapshot snapshot = *screenshotSnapshot_;
  // Cleared before anything is restored, so isFrozenForScreenshot() is already false during the
  // calls below.
  screenshotSnapshot_.reset();
  if (!pet_.settings().enabled || pet_.perch().isAttached()) return;
  if (snapshot.currentScreenID && liveScreen(snapshot.currentScreenID))
    currentScreenID_ = snapshot.currentScreenID;
  if (snapshot.restingPlacement) {
    restingPlacement_ = snapshot.restingPlacement;
    restingPlacementScreenID_ = snapshot.currentScreenID;
  }
  hoverExpanded_ = snapshot.hoverExpanded;
  isDesktopHovering_ = snapshot.isDesktopHovering;
  pet_.decorations().restoreAutoReveal(snapshot.autoRevealExpanded);
  pet_.refreshBehaviorState();
  if (!snapshot.wasDesktopVisible) return;
  const QSizeF size = pet_.desktopFrame().size();
  // The saved origin only fits a panel of the same size. A width going from 120 to 120.4 still
  // gets the old origin back; from 120 to 121 the place is computed again from the resting
  // placement.
  if (std::abs(size.width() - snapshot.desktopSize.width()) <= 0.5 &&
      std::abs(size.height() - snapshot.desktopSize.height()) <= 0.5)
    setOrigin(snapshot.desktopOrigin, false);
  else
    applyRestingPlacement(false);
  if (pet_.settings().enabled && !pet_.perch().isAttached()) pet_.showDesktopWindow();
}

// --- containment of a docked, hidden pet --------------------------------------------------

std::optional<DesktopPetScreenContainmentPolicy::NormalizedHiddenPlacement>
DesktopPetPlacementControl::containedHiddenPlacement() const {
  if (!restingPlacement_) return std::nullopt;
  const QRectF frame = pet_.desktopFrame();
  // Insets and visible lengths come from the window's actual size, not from panelSize(), so the
  // result fits the panel as it stands.
  const auto in = DesktopPetDockingPolicy::VisibleInsets::of(frame.size(), pet_.settings().scale);
  using DesktopPetDockingPolicy::hiddenSideVisibleLength;
  const DesktopPetScreenContainmentPolicy::HiddenVisibleLengths lengths{
      hiddenSideVisibleLength(DesktopPetDockEdge::Left, frame.size(), in),
      hiddenSideVisibleLength(DesktopPetDockEdge::Right, frame.size(), in),
      hiddenSideVisibleLength(DesktopPetDockEdge::Bottom, frame.size(), in)};
  // The screen the pet stands on.
  const std::optional<DisplayInfo> preferred = placementScreen();
  return DesktopPetScreenContainmentPolicy::normalizedHiddenPlacement(
      frame, restingPlacement_->dockEdge, in, screenFrames(), lengths,
      preferred ? std::optional<QRectF>(preferred->frame) : std::nullopt);
}

bool DesktopPetPlacementControl::normalizeHiddenDesktopPlacementIfNeeded(
    const std::optional<DisplayInfo>& fallback) {
  // During a reveal slide the panel is between two places on purpose, and containing_ stops the
  // move made below from starting another check.
  if (containing_ || !pet_.settings().enabled || pet_.perch().isAttached() || isDragging_ ||
      revealedAtEdge() || !docked() ||
      pet_.portals().framePump().isActive(DesktopPetFrameSource::RevealSlide))
    return false;
  const auto result = containedHiddenPlacement();
  if (!result) return false;
  std::optional<DisplayInfo> screen;
  // The policy answers with a bare rectangle, so the display is found again by its frame.
  for (const DisplayInfo& d : pet_.screens().displays())
    if (DesktopPetScreenContainmentPolicy::sameFrame(d.frame, result->screenFrame)) {
      screen = d;
      break;
    }
  if (!screen) screen = fallback ? fallback : placementScreen();
  const std::optional<QString> id = screen ? screenID(*screen) : std::nullopt;
  const QRectF frame = pet_.desktopFrame();
  // Position, screen and edge must all agree before the pet is left alone; a right position under
  // an outdated screen id still has to be corrected.
  if (!DesktopPetScreenRecoveryPolicy::shouldRealignDesktopPet(
          frame, QRectF(result->panelOrigin, frame.size())) &&
      currentScreenID_ == id && restingPlacement_->dockEdge == result->dockEdge)
    return false;
  // Placement and ids are set before the panel moves, so code that runs during the move reads the
  // new values.
  restingPlacement_ =
      DesktopPetPlacement{result->placement.x(), result->placement.y(), result->dockEdge};
  restingPlacementScreenID_ = currentScreenID_ = id;
  // One correction per move: a window manager that refuses the position cannot make the
  // pet chase it.
  containing_ = true;
  setDesktopGeometry(QRectF(result->panelOrigin, frame.size()));
  containing_ = false;
  rememberActualHiddenDesktopFrameIfNeeded();
  notePlacementChanged(id);
  return true;
}

void DesktopPetPlacementControl::rememberActualHiddenDesktopFrameIfNeeded() {
  const std::optional<QString> id = currentScreenID_;
  if (!id || !docked() || revealedAtEdge() || pet_.desktopFrame().isEmpty()) return;
  const std::optional<DisplayInfo> own = liveScreen(id) ? liveScreen(id) : resolveScreen();
  if (!own) return;
  const auto result = containedHiddenPlacement();
  const QRectF frame = pet_.desktopFrame();
  const QRectF hidden = result ? QRectF(result->panelOrigin, frame.size()) : frame;
  const QRectF screenFrame = result ? result->screenFrame : own->frame;
  const auto in = DesktopPetDockingPolicy::VisibleInsets::of(frame.size(), pet_.settings().scale);
  // The panel must overlap the screen by this much both ways before the ids may change. With
  // insets of 10 left and 14 top, m is 17, and an overlap 16 wide leaves them untouched.
  const double m = std::max(in.left, in.top) + 3;
  const QRectF overlap = hidden.intersected(screenFrame);
  if (overlap.isEmpty() || overlap.width() < m || overlap.height() < m) return;
  std::optional<DisplayInfo> owner = own;
  if (result)
    for (const DisplayInfo& d : pet_.screens().displays())
      if (DesktopPetScreenContainmentPolicy::sameFrame(d.frame, result->screenFrame)) {
        owner = d;
        break;
      }
  const std::optional<QString> ownerID = screenID(*owner);
  // Both ids change together, so the placement and the current screen keep naming the same
  // display.
  if (ownerID != id) restingPlacementScreenID_ = currentScreenID_ = ownerID;
}

} // namespace olvu
