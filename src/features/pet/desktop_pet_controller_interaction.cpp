// The pet under the user's hands: hover, clicks, its menu and dragging, with the re-dock
// after a drag.
#include "features/pet/desktop_pet_context_menu.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"

#include <QMenu>

#include <cmath>

namespace olvu {

// Arms the re-dock only for a docked pet that is out of its edge. While the pet is dragged, or the
// settings window or a screenshot snapshot is up, the timer is left as it is.
void DesktopPetController::scheduleRedock() {
  if (!docked() || !hoverExpanded_ || isDragging_ || isSettingsWindowPresenting_ ||
      screenshotSnapshot_)
    return;
  redockTimer_->start(kHoverRedockDelay);
}

// A call that arrives in a blocked state is dropped whole, so isDesktopHovering_ keeps its earlier
// value. Leaving waits for the re-dock timer, while entering applies the new placement within the
// call.
void DesktopPetController::handleHoverChange(bool entered) {
  if (!settings_.enabled || isAttached_ || isSettingsWindowPresenting_ || screenshotSnapshot_ ||
      isPortalPlaying())
    return;
  isDesktopHovering_ = entered;
  if (!entered) {
    suppressHoverExpandUntilExit_ = false;
    scheduleRedock();
    return;
  }
  // After a drop at an edge the pointer may still be over the pet, and without this check the
  // hover would pull it out again. The next leave clears the flag.
  if (suppressHoverExpandUntilExit_) return;
  redockTimer_->stop();
  if (!docked() || hoverExpanded_) return;
  hoverExpanded_ = true;
  applyRestingPlacement(true);
  refreshBehaviorState();
}

void DesktopPetController::handlePrimaryClick() {
  if (settings_.enabled && !isDragging_ && !isPortalPlaying() && settings_.clickToPaste &&
      hooks_.onPrimaryClick)
    hooks_.onPrimaryClick();
}

void DesktopPetController::handleDoubleClick() {
  if (settings_.enabled && !isPortalPlaying() && settings_.doubleClickOpensQuickPaste &&
      hooks_.onDoubleClick)
    hooks_.onDoubleClick();
}

void DesktopPetController::handleContextMenu(QPoint globalPos) {
  if (!settings_.enabled || isPortalPlaying()) return;
  auto label = [this](DesktopPetContextMenuAction action) {
    std::optional<QString> text;
    if (hooks_.contextMenuShortcut) text = hooks_.contextMenuShortcut(action);
    return text ? text : DesktopPetContextMenu::defaultShortcutLabel(action);
  };
  // popup() returns before the user has chosen, so by then the controller may be gone or the pet
  // disabled. Hence the guarded pointer and the second look at settings_.enabled.
  QPointer<DesktopPetController> self(this);
  QMenu* menu = DesktopPetContextMenu::make(
      label,
      [self](DesktopPetContextMenuAction action) {
        if (self && self->settings_.enabled && self->hooks_.onContextMenuAction)
          self->hooks_.onContextMenuAction(action);
      },
      hooks_.localized ? hooks_.localized : [](const QString& s) { return s; });
  menu->popup(globalPos);
}

void DesktopPetController::handleDragBegin(QPointF qtPoint) {
  if (!settings_.enabled || isAttached_ || isPortalPlaying()) return;
  redockTimer_->stop();
  isDesktopHovering_ = false;
  cancelEmojiReveal();
  if (const std::optional<DisplayInfo> screen = resolveScreen()) dragScreenID_ = screenID(*screen);
  if (isSettingsWindowPresenting_) {
    // The user's drag wins over the settings window's freeze.
    didDragDuringSettingsPresentation_ = true;
    settingsPresentationOrigin_.reset();
  }
  // A docked pet is brought out before the grip is measured, since the grip depends on the frame
  // it has at that moment.
  if (docked()) {
    hoverExpanded_ = true;
    applyRestingPlacement(false, isSettingsWindowPresenting_ && didDragDuringSettingsPresentation_);
  }
  // A reveal slide still running would go on moving the pet under the hand.
  pump_->setActive(DesktopPetFrameSource::RevealSlide, false);
  // The grip is the pointer's distance from the frame's origin. Pressed at (510, 420) on a frame
  // at (500, 400) it is (10, 20), so a pointer at (600, 450) later asks for the origin (590, 430),
  // before clamping.
  dragOffset_ = fromQt(qtPoint) - desktopFrame().topLeft();
  isDragging_ = true;
  setGazeOffset(QSizeF(0, 0));
  suppressHoverExpandUntilExit_ = false;
  refreshInputRegion();
  refreshBehaviorState();
}

void DesktopPetController::handleDragChange(QPointF qtPoint) {
  if (!settings_.enabled || !isDragging_) return;
  const std::optional<DisplayInfo> screen = resolveScreen();
  if (!screen) return;
  const QPointF origin = DesktopPetDockingPolicy::clampedVisibleOrigin(
      fromQt(qtPoint) - dragOffset_, panelSize(), policyScreen(*screen), insets(), screenFrames());
  setOrigin(origin, false);
}

void DesktopPetController::handleDragEnd() {
  if (!settings_.enabled || !isDragging_) return;
  // Cleared before the screen is looked up, so the drag is over even when no screen is found.
  isDragging_ = false;
  const std::optional<DisplayInfo> screen = resolveScreen();
  if (!screen) return;
  if (normalizeHiddenDesktopPlacementIfNeeded(screen)) {
    dragScreenID_.reset();
    refreshInputRegion();
    return;
  }
  const auto ps = policyScreen(*screen);
  const QRectF f = desktopFrame();
  const QSizeF size = panelSize();
  const auto in = insets();
  const QPointF clamped =
      DesktopPetDockingPolicy::clampedVisibleOrigin(f.topLeft(), size, ps, in, screenFrames());
  double x = clamped.x(), y = clamped.y();
  const QRectF& sf = ps.frame;
  // Snaps the visible edge, not the window's, when it is within 2 points. With the screen's left
  // at 0 and a left inset of 12, x = -10.5 puts the visible edge at 1.5, so x becomes -12.
  if (std::abs(x + in.left - sf.left()) <= 2) x = sf.left() - in.left;
  if (std::abs(clamped.x() + size.width() - in.right - sf.right()) <= 2)
    x = sf.right() - (size.width() - in.right);
  // top() is the rectangle's smallest y and is paired here with the bottom inset: y grows upwards
  // in this space, so this is the screen's lower edge.
  if (std::abs(y + in.bottom - sf.top()) <= 2) y = sf.top() - in.bottom;
  const DesktopPetDockEdge edge =
      DesktopPetDockingPolicy::resolvedDockEdge({x, y}, size, sf, in, settings_.autoHideAtEdge);
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  cancelEmojiReveal();
  restingPlacement_ = DesktopPetDockingPolicy::normalizedPlacement(DesktopPetPlacement{x, y, edge},
                                                                   ps, size, in, screenFrames());
  restingPlacementScreenID_ = screenID(*screen);
  refreshBehaviorState();
  applyRestingPlacement(edge != DesktopPetDockEdge::None,
                        isSettingsWindowPresenting_ && didDragDuringSettingsPresentation_);
  suppressHoverExpandUntilExit_ = edge != DesktopPetDockEdge::None;
  // The hook is given the normalised placement, not the raw drop point.
  if (hooks_.placementDidChange)
    hooks_.placementDidChange(restingPlacementScreenID_, *restingPlacement_);
  dragScreenID_.reset();
  refreshInputRegion();
}

} // namespace olvu
