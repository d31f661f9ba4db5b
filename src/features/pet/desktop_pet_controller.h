#pragma once

#include "features/pet/desktop_pet_behavior.h"
#include "features/pet/desktop_pet_context_menu.h"
#include "features/pet/desktop_pet_decorations.h"
#include "features/pet/desktop_pet_liveliness.h"
#include "features/pet/desktop_pet_perch_control.h"
#include "features/pet/desktop_pet_placement_control.h"
#include "features/pet/desktop_pet_portals.h"
#include "features/pet/desktop_pet_settings.h"
#include "model/desktop_pet_placement.h"
#include "platform/screens.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace olvu {

class Clock;
class DesktopPetWindow;
class PanelWindowSystem;
class Timer;
struct DesktopPetViewModel;

// The one desktop pet: its desktop window, behaviour state and picture, the settings and the
// timers that step it. The rest is in its parts, each with the state of its concept: where it
// stands (`placement()`), its perch on the QuickPaste panel (`perch()`), its signs of life
// (`liveliness()`), its portals and frame clock (`portals()`) and what it wears
// (`decorations()`). Geometry is in Olvu's screen space (origin bottom left, y up). GUI thread.
class DesktopPetController final : public QObject {
  Q_OBJECT
public:
  // What the app hands the pet.
  struct Hooks {
    // The stored placement of a screen, by its identifier.
    std::function<std::optional<DesktopPetPlacement>(const QString& screenID)> placementProvider;
    // The pet came to rest on a screen (none when the screen has no identifier).
    std::function<void(const std::optional<QString>& screenID, const DesktopPetPlacement&)>
        placementDidChange;
    std::function<void()> onPrimaryClick;
    std::function<void()> onDoubleClick;
    std::function<std::optional<QString>(DesktopPetContextMenuAction)> contextMenuShortcut;
    std::function<void(DesktopPetContextMenuAction)> onContextMenuAction;
    std::function<QString(const QString&)> localized;
  };

  DesktopPetController(Screens& screens, PanelWindowSystem& windows, Clock& clock,
                       QObject* parent = nullptr);
  ~DesktopPetController() override;

  void setHooks(Hooks hooks);
  const Hooks& hooks() const { return hooks_; }
  // Pushes the settings in and shows, hides, restyles or resizes the pet. Idempotent.
  void applySettings(const DesktopPetSettings& settings);
  const DesktopPetSettings& settings() const { return settings_; }
  bool isEnabled() const { return settings_.enabled; }

  DesktopPetPlacementControl& placement() { return *placement_; }
  const DesktopPetPlacementControl& placement() const { return *placement_; }
  DesktopPetPerchControl& perch() { return *perch_; }
  const DesktopPetPerchControl& perch() const { return *perch_; }
  DesktopPetLiveliness& liveliness() { return *liveliness_; }
  const DesktopPetLiveliness& liveliness() const { return *liveliness_; }
  DesktopPetPortals& portals() { return *portals_; }
  const DesktopPetPortals& portals() const { return *portals_; }
  DesktopPetDecorations& decorations() { return *decorations_; }
  const DesktopPetDecorations& decorations() const { return *decorations_; }

  // Perching on the QuickPaste panel, as the app asks for it (the perch has the rest).
  void attachToQuickPaste(QWindow* parent, const std::optional<DisplayInfo>& screen) {
    perch_->attachToQuickPaste(parent, screen);
  }
  void refreshQuickPasteAttachment(QWindow* parent, const std::optional<DisplayInfo>& screen) {
    perch_->refreshQuickPasteAttachment(parent, screen);
  }
  void setQuickPasteAttachmentAnchorHeight(double height) {
    perch_->setQuickPasteAttachmentAnchorHeight(height);
  }
  void hideAttachedQuickPastePetForDeferredDetach() {
    perch_->hideAttachedQuickPastePetForDeferredDetach();
  }
  void detachFromQuickPaste() { perch_->detachFromQuickPaste(); }
  void scheduleAttachedPositionRefreshes() { perch_->scheduleAttachedPositionRefreshes(); }
  void suppressAttachedDuckingUntilMouseExit() { perch_->suppressAttachedDuckingUntilMouseExit(); }
  bool isAttached() const { return perch_->isAttached(); }

  // The desktop window and what its picture is made of.
  DesktopPetWindow* desktopWindow() const;
  bool isDesktopVisible() const;
  // The desktop window's frame in Olvu's space.
  QRectF desktopFrame() const;
  DesktopPetBehaviorState behaviorState() const { return behaviorState_; }
  DesktopPetSpriteFrame currentFrame(DesktopPetInteractionMode mode) const;
  DesktopPetViewModel viewModel(DesktopPetInteractionMode mode) const;

  // Pointer handlers (the window calls them; Qt-space points). Hover and drags are placement's.
  void handlePrimaryClick();
  void handleDoubleClick();
  void handleContextMenu(QPoint globalPos);

  // The timers' steps, public for tests.
  // `qtPointer` is the pointer in Qt's global space.
  void handlePointerTick(QPointF qtPointer);
  void handleAnimationTick();
  void refreshBehaviorState();
  // Once a second: ends a reaction's state when its window has passed.
  void handleIdleTick();

  // For the parts: what they share, and the redraws.
  Clock& clock() const { return clock_; }
  Screens& screens() const { return screens_; }
  PanelWindowSystem& windowSystem() const { return windows_; }
  double secondsSince(const QDateTime& t) const;
  void restartAnimationSteps() { animationStep_ = 0; }
  void advanceAnimationStep() { ++animationStep_; }
  void redraw();
  void refreshShape();
  // A frame of an animation of the desktop window: drawn, shaped and shown.
  void showAnimationFrame();
  void refreshInputRegion();
  void invalidateInputRegion() { inputRegionApplied_ = false; }
  void showDesktopWindow();
  // The pet leaves the desktop for the panel: no input, not shown.
  void hideDesktopWindow();

Q_SIGNALS:
  // The picture changed (tests and renders watch it).
  void changed();

private:
  void startTimers();
  void stopTimers();
  void hideAll();
  DesktopPetBehaviorState resolvedBehaviorState() const;
  // The desktop window's interactiveRect(), in its coordinates.
  QRectF desktopInteractiveRect() const;

  Screens& screens_;
  PanelWindowSystem& windows_;
  Clock& clock_;
  Hooks hooks_;
  DesktopPetSettings settings_;
  std::unique_ptr<DesktopPetWindow> window_;
  std::unique_ptr<Timer> animationTimer_, idleTimer_;
  DesktopPetBehaviorState behaviorState_ = DesktopPetBehaviorState::Idle;
  int animationStep_ = 0;
  // None: the whole window; an empty rectangle: no input at all.
  std::optional<QRect> appliedInputRect_;
  bool inputRegionApplied_ = false;
  std::optional<std::tuple<DesktopPetDockEdge, double, double, bool, bool, QSize>> shapeKey_;
  bool shapeWithMarks_ = false;
  QList<DesktopPetEmojiDecorationVisual> shapeDecorations_;
  // The parts; built in this order, after the desktop window.
  std::unique_ptr<DesktopPetPerchControl> perch_;
  std::unique_ptr<DesktopPetPlacementControl> placement_;
  std::unique_ptr<DesktopPetLiveliness> liveliness_;
  std::unique_ptr<DesktopPetPortals> portals_;
  std::unique_ptr<DesktopPetDecorations> decorations_;
};

} // namespace olvu
