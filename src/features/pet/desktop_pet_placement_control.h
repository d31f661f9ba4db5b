#pragma once

#include "features/pet/desktop_pet_docking_policy.h"
#include "features/pet/desktop_pet_screen_containment_policy.h"
#include "model/desktop_pet_placement.h"
#include "platform/screens.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace olvu {

class DesktopPetController;
class Timer;

// Where the desktop pet stands: its resting placement on the screen it was dropped on (the first
// screen until then, and when that screen goes), docking and peeking
// at an edge, hover and dragging, the slide between two places, the way back after a perch,
// recovery after the screens change, containment of a hidden pet, and the freezes of the
// settings window and of screenshots. Olvu's screen space (origin bottom left, y up). GUI thread.
class DesktopPetPlacementControl {
public:
  explicit DesktopPetPlacementControl(DesktopPetController& pet);
  ~DesktopPetPlacementControl();

  std::optional<DesktopPetPlacement> restingPlacement() const { return restingPlacement_; }
  std::optional<QString> restingPlacementScreenID() const { return restingPlacementScreenID_; }
  bool docked() const;
  // A docked pet is out of its edge: hover, a decoration's reveal or a floating effect.
  bool revealedAtEdge() const;
  bool isRevealed() const { return hoverExpanded_; }
  bool isDragging() const { return isDragging_; }
  bool isDesktopHovering() const { return isDesktopHovering_; }

  // Back at the lower right corner of the first screen (the summon and the position reset).
  void moveToDefaultDesktopPosition(bool ignoresSettingsFreeze = false);
  void resetDesktopPosition();
  // While the settings window is open the pet keeps the place it had when it opened, unless
  // the user drags it; it goes back there when the window closes.
  void beginSettingsWindowPresentation();
  void endSettingsWindowPresentation();
  // While a screenshot is taken the pet neither moves, redocks nor reacts to hover; it goes
  // back to where it was afterwards. Nested suspensions keep the first snapshot.
  void suspendPositionChangesForScreenshot();
  void resumePositionChangesAfterScreenshot();
  bool isFrozenForScreenshot() const { return screenshotSnapshot_.has_value(); }

  // The pointer on the desktop pet (Qt-space points).
  void handleHoverChange(bool entered);
  void handleDragBegin(QPointF qtPoint);
  void handleDragChange(QPointF qtPoint);
  void handleDragEnd();

  // The screens changed: unless a docked pet sits on unchanged screens, five checks over
  // 2.5 s bring a lost or misplaced pet back to its placement on its screen (the first
  // screen when its own is gone).
  void handleScreensChanged();
  // A wake: the same five checks whatever the screens say.
  void scheduleScreenRecoveryChecks();
  // One check; the last of a schedule also moves a pet whose screen has gone.
  void recoverFromUnavailableScreenIfNeeded(bool isLastInSchedule);
  // A docked, hidden pet's panel back on its edge of the screen owning it; true when it
  // moved (once per move: its own move does not check again).
  bool normalizeHiddenDesktopPlacementIfNeeded(const std::optional<DisplayInfo>& fallback = {});

  // For the controller and the other parts.
  void showIfNeeded();
  // Placed on the screen (the preferred placement first) and shown.
  void showOnScreen(const DisplayInfo& screen, const std::optional<DesktopPetPlacement>& preferred);
  void applyRestingPlacement(bool animated, bool ignoresSettingsFreeze = false);
  // The panel's new size after a scale change.
  void refreshPanelSize();
  // A frame of the slide between two places.
  void stepMove();
  void stopRedock();
  // The desktop window went away: no hover, no drag, nothing pending.
  void leaveDesktop();
  // Neither hovered nor revealed (a decoration's reveal ends too).
  void endHover();
  // The pet stops taking the pointer (a portal plays).
  void dropHover() { isDesktopHovering_ = false; }
  // The pet comes fully out of its edge and stands still for its dive.
  void comeOutForDive();
  // The pet goes up onto the panel on `panelScreen`; false when no screen is left to perch on.
  // The first perch remembers where the pet stood on the desktop.
  bool enterPerch(const std::optional<DisplayInfo>& panelScreen, bool firstPerch);
  // The panel moved to `panelScreen` while the pet is perched on it.
  void followPanelScreen(const std::optional<DisplayInfo>& panelScreen);
  void forgetPlaceBeforePerch();
  // Back to the desktop, where the pet was before it perched when that is still possible.
  void returnFromPerch();
  QSizeF panelSize() const;
  // The first screen, where the pet settles by default.
  std::optional<DisplayInfo> resolveScreen() const;
  // The screen the pet stands on: its placement's while connected, else the first.
  std::optional<DisplayInfo> placementScreen() const;

  static constexpr std::chrono::milliseconds kHoverRedockDelay{350};
  static constexpr std::chrono::milliseconds kMoveAnimation{160};

private:
  struct ScreenPlacement {
    std::optional<QString> previousID;
    bool normalizationMoved = false;
  };
  ScreenPlacement placeOnScreen(const DisplayInfo& screen,
                                const std::optional<DesktopPetPlacement>& preferred = {});
  void setOrigin(QPointF origin, bool animated, bool ignoresSettingsFreeze = false);
  void scheduleRedock();
  void rehomeToActiveScreen();
  std::optional<QRectF> expectedDesktopFrame(const DisplayInfo& screen) const;
  std::optional<DesktopPetScreenContainmentPolicy::NormalizedHiddenPlacement>
  containedHiddenPlacement() const;
  void rememberActualHiddenDesktopFrameIfNeeded();
  static std::optional<QString> screenID(const DisplayInfo& display);
  std::optional<DisplayInfo> liveScreen(const std::optional<QString>& id) const;
  std::optional<DisplayInfo> screenUnder(QPointF point) const;
  DesktopPetDockingPolicy::Screen policyScreen(const DisplayInfo& display) const;
  QList<QRectF> screenFrames() const;
  DesktopPetDockingPolicy::VisibleInsets insets() const;
  QPointF fromQt(QPointF qtPoint) const;
  void setDesktopGeometry(const QRectF& frame);
  void notePlacementChanged(const std::optional<QString>& screenID);

  DesktopPetController& pet_;
  std::optional<DesktopPetPlacement> restingPlacement_;
  std::optional<QString> restingPlacementScreenID_;
  std::optional<QString> currentScreenID_;
  bool hoverExpanded_ = false;
  bool isDesktopHovering_ = false;
  bool suppressHoverExpandUntilExit_ = false;
  bool isDragging_ = false;
  QPointF dragOffset_;
  std::optional<QString> dragScreenID_;
  // The pointer's last place in the drag (Olvu's space): the drop lands on its screen.
  std::optional<QPointF> dragPoint_;
  std::unique_ptr<Timer> redockTimer_;
  // The slide.
  QPointF moveFrom_, moveTo_;
  std::chrono::milliseconds moveStartedAt_{0};
  // Where the pet stood before its first perch.
  std::optional<DesktopPetPlacement> placementBeforePerch_;
  std::optional<QPointF> originBeforePerch_;
  std::optional<QString> screenIDBeforePerch_;
  // The settings window's freeze.
  bool isSettingsWindowPresenting_ = false;
  bool didDragDuringSettingsPresentation_ = false;
  std::optional<QPointF> settingsPresentationOrigin_;
  // The screenshot freeze.
  struct ScreenshotSnapshot {
    bool wasDesktopVisible = false;
    std::optional<DesktopPetPlacement> restingPlacement;
    std::optional<QString> currentScreenID;
    QPointF desktopOrigin;
    QSizeF desktopSize;
    bool hoverExpanded = false;
    bool isDesktopHovering = false;
    bool autoRevealExpanded = false;
  };
  std::optional<ScreenshotSnapshot> screenshotSnapshot_;
  // Screen recovery.
  QList<QRectF> lastScreenFrames_;
  QList<std::shared_ptr<Timer>> recoveryChecks_;
  // Containment: its own move is not checked again.
  bool containing_ = false;
  std::unique_ptr<Timer> containmentReset_;
};

} // namespace olvu
