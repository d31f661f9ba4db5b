#include "features/pet/desktop_pet_controller.h"

#include "features/pet/desktop_pet_screen_recovery_policy.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"

#include <QSet>

// The desktop pet after the screens changed, and held still while the settings window is open.
namespace olvu {

void DesktopPetController::handleScreensChanged() {
  const QList<QRectF> previous = lastScreenFrames_;
  lastScreenFrames_ = screenFrames();
  if (window_->isVisible() && docked() &&
      DesktopPetScreenRecoveryPolicy::areScreenFramesEquivalent(previous, lastScreenFrames_))
    return;
  scheduleScreenRecoveryChecks();
}

void DesktopPetController::scheduleScreenRecoveryChecks() {
  lastScreenFrames_ = screenFrames();
  recoveryChecks_.clear();
  const auto& delays = DesktopPetScreenRecoveryPolicy::schedule();
  for (qsizetype i = 0; i < delays.size(); ++i) {
    const bool last = i == delays.size() - 1;
    std::shared_ptr<Timer> check = clock_.createTimer(
        Timer::Mode::SingleShot, [this, last] { recoverFromUnavailableScreenIfNeeded(last); });
    recoveryChecks_.append(check);
  }
  // Started after the list is whole: a check due now may run inside start().
  for (qsizetype i = 0; i < delays.size(); ++i)
    recoveryChecks_[i]->start(delays[i]);
}

std::optional<QRectF> DesktopPetController::expectedDesktopFrame(const DisplayInfo& screen) const {
  if (!restingPlacement_) return std::nullopt;
  const auto ps = policyScreen(screen);
  const std::optional<DesktopPetPlacement> placement = DesktopPetDockingPolicy::normalizedPlacement(
      restingPlacement_, ps, panelSize(), insets(), screenFrames());
  const QPointF origin = placement->dockEdge != DesktopPetDockEdge::None && !hoverExpanded_
                             ? DesktopPetDockingPolicy::hiddenOrigin(*placement, panelSize(), ps,
                                                                     insets(), screenFrames())
                             : QPointF(placement->x, placement->y);
  return QRectF(origin, panelSize());
}

void DesktopPetController::recoverFromUnavailableScreenIfNeeded(bool isLastInSchedule) {
  if (!settings_.enabled || isDragging_) return;
  const std::optional<DisplayInfo> target = resolveScreen();
  if (!target) return;
  const std::optional<QString> targetID = screenID(*target);
  QSet<QString> live;
  for (const DisplayInfo& d : screens_.displays())
    if (const auto id = screenID(d)) live.insert(*id);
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
  const bool misplaced = expected && DesktopPetScreenRecoveryPolicy::shouldRealignDesktopPet(
                                         desktopFrame(), *expected);
  if (window_->isVisible() && currentScreenID_ == targetID && !lost && !misplaced) return;
  redockTimer_->stop();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  const ScreenPlacement placed = placeOnScreen(*target);
  if ((placed.normalizationMoved || placed.previousID != targetID) && hooks_.placementDidChange)
    hooks_.placementDidChange(targetID, *restingPlacement_);
  refreshBehaviorState();
  applyRestingPlacement(false);
  if (settings_.enabled) {
    if (!window_->isVisible()) {
      windows_.prepareFloatingPanel(window_->windowHandle(), true);
      window_->show();
    }
    window_->raise();
    refreshInputRegion();
  }
}

void DesktopPetController::beginSettingsWindowPresentation() {
  isSettingsWindowPresenting_ = true;
  didDragDuringSettingsPresentation_ = false;
  redockTimer_->stop();
  if (window_->isVisible() && !settingsPresentationOrigin_)
    settingsPresentationOrigin_ = desktopFrame().topLeft();
}

void DesktopPetController::endSettingsWindowPresentation() {
  const std::optional<QPointF> origin = settingsPresentationOrigin_;
  const bool dragged = didDragDuringSettingsPresentation_;
  settingsPresentationOrigin_.reset();
  didDragDuringSettingsPresentation_ = false;
  isSettingsWindowPresenting_ = false;
  if (dragged || !window_->isVisible() || !origin) return;
  setOrigin(*origin, false, false);
}

} // namespace olvu
