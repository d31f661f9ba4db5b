/*
 * Brings the pet back to a reachable place after the displays change, and keeps its position
 * across a settings window or a screenshot. A screen change arms a series of one-shot checks, and
 * each may end in rehomeToActiveScreen(), which leaves a visible, correctly placed pet alone. The
 * settings and screenshot pairs save state in an optional member when they begin and consume it
 * when they end. While a screenshot snapshot exists the recovery checks do nothing. The last
 * methods work from the window's real frame to correct a docked, hidden pet and the screen IDs
 * stored for it.
 */
#include "features/pet/desktop_pet_controller.h"

#include "features/pet/desktop_pet_screen_recovery_policy.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"

#include <QSet>

// The desktop pet after the screens changed, and held still while the settings window is open.
namespace olvu {

// A visible docked pet ignores a notification whose frames are equivalent to the last ones seen. A
// floating or invisible pet goes through the checks even then.
void DesktopPetController::handleScreensChanged() {
  // Copied before the overwrite, because the comparison below needs the old frames.
  const QList<QRectF> previous = lastScreenFrames_;
  lastScreenFrames_ = screenFrames();
  if (window_->isVisible() && docked() &&
      DesktopPetScreenRecoveryPolicy::areScreenFramesEquivalent(previous, lastScreenFrames_))
    return;
  scheduleScreenRecoveryChecks();
}

void DesktopPetController::scheduleScreenRecoveryChecks() {
  lastScreenFrames_ = screenFrames();
  // Another change starts the series over, so the list lets go of the earlier timers before new
  // ones are added.
  recoveryChecks_.clear();
  const auto& delays = DesktopPetScreenRecoveryPolicy::schedule();
  for (qsizetype i = 0; i < delays.size(); ++i) {
    // With three delays only i == 2 passes true, and that check alone may move a pet whose screen
    // is gone.
    const bool last = i == delays.size() - 1;
    std::shared_ptr<Timer> check = clock_.createTimer(
        Timer::Mode::SingleShot, [this, last] { recoverFromUnavailableScreenIfNeeded(last); });
    recoveryChecks_.append(check);
  }
  // Started after the list is whole: a check due now may run inside start().
  for (qsizetype i = 0; i < delays.size(); ++i)
    recoveryChecks_[i]->start(delays[i]);
}

// Works out where the window should be on the given screen without moving anything; empty when
// there is no resting placement.
std::optional<QRectF> DesktopPetController::expectedDesktopFrame(const DisplayInfo& screen) const {
  if (!restingPlacement_) return std::nullopt;
  const auto ps = policyScreen(screen);
  const std::optional<DesktopPetPlacement> placement = DesktopPetDockingPolicy::normalizedPlacement(
      restingPlacement_, ps, panelSize(), insets(), screenFrames());
  // A docked pet that is not revealed belongs at its hidden origin; otherwise the normalized
  // placement is the window's origin as it stands.
  const QPointF origin = placement->dockEdge != DesktopPetDockEdge::None && !revealedAtEdge()
                             ? DesktopPetDockingPolicy::hiddenOrigin(*placement, panelSize(), ps,
                                                                     insets(), screenFrames())
                             : QPointF(placement->x, placement->y);
  return QRectF(origin, panelSize());
}

void DesktopPetController::recoverFromUnavailableScreenIfNeeded(bool isLastInSchedule) {
  // A check that fires in one of these states is dropped, not postponed; only the later checks of
  // the series can still act.
  if (!settings_.enabled || isAttached_ || isDragging_ || screenshotSnapshot_) return;
  const std::optional<DisplayInfo> target = resolveScreen();
  if (!target) return;
  const std::optional<QString> targetID = screenID(*target);
  QSet<QString> live;
  for (const DisplayInfo& d : screens_.displays())
    if (const auto id = screenID(d)) live.insert(*id);
  // Gone means that the target is the one live screen left and has another ID. For a pet resting
  // on A with only B live, the set is {B} and this is true. With B and C live it is false, and the
  // check goes straight on to rehomeToActiveScreen().
  const bool petScreenGone =
      restingPlacementScreenID_ && targetID && *restingPlacementScreenID_ != *targetID &&
      live == QSet<QString>{*targetID} && !live.contains(*restingPlacementScreenID_);
  if (petScreenGone) {
    // Its screen may come back: only the last check moves it, and a floating pet only when
    // its panel meets no screen any more.
    if (!isLastInSchedule) return;
    if (!docked() &&
        !DesktopPetScreenRecoveryPolicy::shouldRecoverDesktopPet(desktopFrame(), screenFrames()))
      return;
  }
  rehomeToActiveScreen();
}

void DesktopPetController::rehomeToActiveScreen() {
  const std::optional<DisplayInfo> target = resolveScreen();
  if (!target) return;
  const std::optional<QString> targetID = screenID(*target);
  const std::optional<QRectF> expected = expectedDesktopFrame(*target);
  const bool lost =
      DesktopPetScreenRecoveryPolicy::shouldRecoverDesktopPet(desktopFrame(), screenFrames());
  // Without an expected frame nothing can be misplaced, so only the other three conditions decide.
  const bool misplaced = expected && DesktopPetScreenRecoveryPolicy::shouldRealignDesktopPet(
                                         desktopFrame(), *expected);
  if (window_->isVisible() && currentScreenID_ == targetID && !lost && !misplaced) return;
  // Hover and emoji reveals belong to the old position, so they end before the pet is placed anew.
  redockTimer_->stop();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  cancelEmojiReveal();
  const ScreenPlacement placed = placeOnScreen(*target);
  // The hook hears only of a real change: the placement was moved by normalizing, or the screen
  // differs from the previous one.
  if ((placed.normalizationMoved || placed.previousID != targetID) && hooks_.placementDidChange)
    hooks_.placementDidChange(targetID, *restingPlacement_);
  refreshBehaviorState();
  applyRestingPlacement(false);
  // The method can get this far for a disabled or attached pet, so the window is shown only after
  // this test.
  if (settings_.enabled && !isAttached_) showDesktopWindow();
}

void DesktopPetController::beginSettingsWindowPresentation() {
  isSettingsWindowPresenting_ = true;
  didDragDuringSettingsPresentation_ = false;
  redockTimer_->stop();
  // A second begin without an end keeps the origin saved first.
  if (!isAttached_ && window_->isVisible() && !settingsPresentationOrigin_)
    settingsPresentationOrigin_ = desktopFrame().topLeft();
}

void DesktopPetController::endSettingsWindowPresentation() {
  // Both values are taken and cleared ahead of the early return, so no exit leaves them behind for
  // the next presentation.
  const std::optional<QPointF> origin = settingsPresentationOrigin_;
  const bool dragged = didDragDuringSettingsPresentation_;
  settingsPresentationOrigin_.reset();
  didDragDuringSettingsPresentation_ = false;
  isSettingsWindowPresenting_ = false;
  // A drag made while the settings were open wins over the saved origin.
  if (dragged || isAttached_ || !window_->isVisible() || !origin) return;
  setOrigin(*origin, false, false);
}

// --- the screenshot freeze ----------------------------------------------------------------

void DesktopPetController::suspendPositionChangesForScreenshot() {
  // A repeated request keeps the first snapshot, which holds the state from before the freeze.
  if (screenshotSnapshot_) return;
  const QRectF frame = desktopFrame();
  // Filled by position, so the values must stay in the order of the struct's fields.
  screenshotSnapshot_ = ScreenshotSnapshot{
      window_->isVisible(), restingPlacement_, currentScreenID_,   frame.topLeft(),
      frame.size(),         hoverExpanded_,    isDesktopHovering_, autoRevealExpanded_};
  redockTimer_->stop();
}

void DesktopPetController::resumePositionChangesAfterScreenshot() {
  if (!screenshotSnapshot_) return;
  redockTimer_->stop();
  const ScreenshotSnapshot snapshot = *screenshotSnapshot_;
  // Cleared before the calls below so that they run unfrozen. A pet disabled or attached in the
  // meantime loses the snapshot without having it applied.
  screenshotSnapshot_.reset();
  if (!settings_.enabled || isAttached_) return;
  // The saved screen becomes current again only if it is still live.
  if (snapshot.currentScreenID && liveScreen(snapshot.currentScreenID))
    currentScreenID_ = snapshot.currentScreenID;
  if (snapshot.restingPlacement) {
    restingPlacement_ = snapshot.restingPlacement;
    restingPlacementScreenID_ = snapshot.currentScreenID;
  }
  hoverExpanded_ = snapshot.hoverExpanded;
  isDesktopHovering_ = snapshot.isDesktopHovering;
  autoRevealExpanded_ = snapshot.autoRevealExpanded;
  refreshBehaviorState();
  // A pet that was not visible gets its state back but is neither moved nor shown.
  if (!snapshot.wasDesktopVisible) return;
  const QSizeF size = desktopFrame().size();
  // The saved origin fits only the saved size. A width of 200.4 against 200 still counts as equal;
  // 201 does not, and the position is then worked out from the resting placement.
  if (std::abs(size.width() - snapshot.desktopSize.width()) <= 0.5 &&
      std::abs(size.height() - snapshot.desktopSize.height()) <= 0.5)
    setOrigin(snapshot.desktopOrigin, false);
  else
    applyRestingPlacement(false);
  if (settings_.enabled && !isAttached_) showDesktopWindow();
}

// --- containment of a docked, hidden pet --------------------------------------------------

std::optional<DesktopPetScreenContainmentPolicy::NormalizedHiddenPlacement>
DesktopPetController::containedHiddenPlacement() const {
  if (!restingPlacement_) return std::nullopt;
  // The real window frame is measured here; the saved placement contributes only its dock edge.
  const QRectF frame = desktopFrame();
  const auto in = DesktopPetDockingPolicy::VisibleInsets::of(frame.size(), settings_.scale);
  using DesktopPetDockingPolicy::hiddenSideVisibleLength;
  // All three edges are measured, since the policy's result carries a dock edge of its own, which
  // the caller compares with the saved one.
  const DesktopPetScreenContainmentPolicy::HiddenVisibleLengths lengths{
      hiddenSideVisibleLength(DesktopPetDockEdge::Left, frame.size(), in),
      hiddenSideVisibleLength(DesktopPetDockEdge::Right, frame.size(), in),
      hiddenSideVisibleLength(DesktopPetDockEdge::Bottom, frame.size(), in)};
  // The first screen, where the pet always settles.
  const std::optional<DisplayInfo> preferred = resolveScreen();
  return DesktopPetScreenContainmentPolicy::normalizedHiddenPlacement(
      frame, restingPlacement_->dockEdge, in, screenFrames(), lengths,
      preferred ? std::optional<QRectF>(preferred->frame) : std::nullopt);
}

bool DesktopPetController::normalizeHiddenDesktopPlacementIfNeeded(
    const std::optional<DisplayInfo>& fallback) {
  // Only a docked pet at rest in its hidden position is corrected. During a reveal slide the
  // window is between two positions and its frame says nothing about where it will settle.
  if (containing_ || !settings_.enabled || isAttached_ || isDragging_ || revealedAtEdge() ||
      !docked() || pump_->isActive(DesktopPetFrameSource::RevealSlide))
    return false;
  const auto result = containedHiddenPlacement();
  if (!result) return false;
  std::optional<DisplayInfo> screen;
  // The policy answers with a frame, not an ID, so the display is found again by comparing frames.
  for (const DisplayInfo& d : screens_.displays())
    if (DesktopPetScreenContainmentPolicy::sameFrame(d.frame, result->screenFrame)) {
      screen = d;
      break;
    }
  if (!screen) screen = fallback ? fallback : resolveScreen();
  const std::optional<QString> id = screen ? screenID(*screen) : std::nullopt;
  const QRectF frame = desktopFrame();
  // Nothing is written when position, screen and edge already agree; false tells the caller that
  // no correction was made.
  if (!DesktopPetScreenRecoveryPolicy::shouldRealignDesktopPet(
          frame, QRectF(result->panelOrigin, frame.size())) &&
      currentScreenID_ == id && restingPlacement_->dockEdge == result->dockEdge)
    return false;
  // The result holds two positions: placement is the one to remember, panelOrigin the one the
  // hidden window takes now.
  restingPlacement_ =
      DesktopPetPlacement{result->placement.x(), result->placement.y(), result->dockEdge};
  restingPlacementScreenID_ = currentScreenID_ = id;
  // One correction per move: a window manager that refuses the position cannot make the
  // pet chase it.
  containing_ = true;
  // Converted to Qt's coordinates and rounded to whole pixels, so the window may end a fraction
  // away from panelOrigin.
  window_->setGeometry(
      ScreenSpace::toQt(QRectF(result->panelOrigin, frame.size()), screens_.primaryQtGeometry())
          .toRect());
  containing_ = false;
  rememberActualHiddenDesktopFrameIfNeeded();
  if (hooks_.placementDidChange) hooks_.placementDidChange(id, *restingPlacement_);
  return true;
}

// Moves the stored screen IDs to the display that really holds the hidden pet, leaving the window
// and the placement as they are.
void DesktopPetController::rememberActualHiddenDesktopFrameIfNeeded() {
  const std::optional<QString> id = currentScreenID_;
  if (!id || !docked() || revealedAtEdge() || desktopFrame().isEmpty()) return;
  const std::optional<DisplayInfo> own = liveScreen(id) ? liveScreen(id) : resolveScreen();
  if (!own) return;
  const auto result = containedHiddenPlacement();
  const QRectF frame = desktopFrame();
  const QRectF hidden = result ? QRectF(result->panelOrigin, frame.size()) : frame;
  const QRectF screenFrame = result ? result->screenFrame : own->frame;
  const auto in = DesktopPetDockingPolicy::VisibleInsets::of(frame.size(), settings_.scale);
  // The pet must show at least this much in both directions before its screen is believed. With
  // insets of 36 that is 39 units, and a smaller overlap leaves the IDs alone.
  const double m = std::max(in.left, in.top) + 3;
  const QRectF overlap = hidden.intersected(screenFrame);
  if (overlap.isEmpty() || overlap.width() < m || overlap.height() < m) return;
  std::optional<DisplayInfo> owner = own;
  if (result)
    for (const DisplayInfo& d : screens_.displays())
      if (DesktopPetScreenContainmentPolicy::sameFrame(d.frame, result->screenFrame)) {
        owner = d;
        break;
      }
  const std::optional<QString> ownerID = screenID(*owner);
  // Both IDs change together, so the resting placement and the current screen keep naming the same
  // display.
  if (ownerID != id) restingPlacementScreenID_ = currentScreenID_ = ownerID;
}

} // namespace olvu
