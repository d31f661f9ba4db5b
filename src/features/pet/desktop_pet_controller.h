#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "features/pet/decorations/desktop_pet_floating_emoji_effect.h"
#include "features/pet/desktop_pet_behavior.h"
#include "features/pet/desktop_pet_context_menu.h"
#include "features/pet/desktop_pet_docking_policy.h"
#include "features/pet/desktop_pet_entrance_animation.h"
#include "features/pet/desktop_pet_frame_pump.h"
#include "features/pet/desktop_pet_offset_animation.h"
#include "features/pet/desktop_pet_perch.h"
#include "features/pet/desktop_pet_screen_containment_policy.h"
#include "features/pet/desktop_pet_settings.h"
#include "features/pet/desktop_pet_temporary_hide_animation.h"
#include "foundation/civil_calendar.h"
#include "model/desktop_pet_placement.h"
#include "platform/screens.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace olvu {

class Clock;
class DesktopPetEmojiDecorationResolver;
class DesktopPetPerchOverlayWindow;
class DesktopPetWindow;
class GlobalPointerMonitor;
class PanelWindowSystem;
class Timer;
struct DesktopPetViewModel;

// The one desktop pet: its window, timers, behaviour state, placement on the first screen,
// docking and peeking at an edge, the pointer on it and its reactions. Geometry is in Olvu's
// screen space (origin bottom left, y up). GUI thread.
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
  // Where typing anywhere is heard; held only while the pet is on and follows the keyboard.
  void setKeyboardSource(GlobalPointerMonitor* source);
  // Uniform random integers lo…hi for the blinks (tests fix them).
  void setRandom(std::function<int(int lo, int hi)> random);
  // Pushes the settings in and shows, hides, restyles or resizes the pet. Idempotent.
  void applySettings(const DesktopPetSettings& settings);
  const DesktopPetSettings& settings() const { return settings_; }
  bool isEnabled() const { return settings_.enabled; }

  // Events from the rest of the app.
  void noteClipboardCapture();
  void noteClipboardPaste();
  void noteQuickPasteLocked();
  // Back at the lower right corner of the first screen (the summon and the position reset).
  void moveToDefaultDesktopPosition(bool ignoresSettingsFreeze = false);
  // While the settings window is open the pet keeps the place it had when it opened, unless
  // the user drags it; it goes back there when the window closes.
  void beginSettingsWindowPresentation();
  void endSettingsWindowPresentation();
  void resetDesktopPosition();

  // Perching on the QuickPaste panel while it is up (`parent` is its window, `screen` the
  // display it is on): the pet sits on the panel's top edge, behind it, its paws in front.
  void attachToQuickPaste(QWindow* parent, const std::optional<DisplayInfo>& screen);
  // Re-aligned after the panel moved or resized; a perch on another window starts anew.
  void refreshQuickPasteAttachment(QWindow* parent, const std::optional<DisplayInfo>& screen);
  // The height of the line the pet sits on above the panel's bottom edge (its row mode).
  void setQuickPasteAttachmentAnchorHeight(double height);
  // The panel changes its row mode: the perched pet hides and comes back after `duration`.
  void hideAttachedQuickPastePetDuringPanelTransition(std::chrono::milliseconds duration,
                                                      double anchorHeight);
  // The panel went down: the perched pet hides now, the detach comes a turn later.
  void hideAttachedQuickPastePetForDeferredDetach();
  // Back to the desktop, where the pet was before it perched when that is still possible.
  void detachFromQuickPaste();
  // Re-aligns the perched pet now and at 40, 120 and 260 ms.
  void scheduleAttachedPositionRefreshes();
  // The user works in the panel: the perched pet stays up until the pointer has left it.
  void suppressAttachedDuckingUntilMouseExit();
  bool isAttached() const { return isAttached_; }
  DesktopPetWindow* attachedWindow() const;
  DesktopPetPerchOverlayWindow* perchOverlayWindow() const;
  // Olvu's space.
  QRectF attachedFrame() const;
  QRectF perchOverlayFrame() const;
  double attachedRevealOffset() const;
  double attachedDuckOffset() const;
  DesktopPetDuckMachine::State attachedDuckState() const { return duck_.state(); }

  // While a screenshot is taken the pet neither moves, redocks nor reacts to hover; it goes
  // back to where it was afterwards. Nested suspensions keep the first snapshot.
  void suspendPositionChangesForScreenshot();
  void resumePositionChangesAfterScreenshot();
  bool isFrozenForScreenshot() const { return screenshotSnapshot_.has_value(); }

  // A docked, hidden pet's panel back on its edge of the screen owning it; true when it
  // moved (once per move: its own move does not check again).
  bool normalizeHiddenDesktopPlacementIfNeeded(const std::optional<DisplayInfo>& fallback = {});

  // State, for views and tests.
  DesktopPetBehaviorState behaviorState() const { return behaviorState_; }
  std::optional<DesktopPetPlacement> restingPlacement() const { return restingPlacement_; }
  std::optional<QString> restingPlacementScreenID() const { return restingPlacementScreenID_; }
  DesktopPetSpriteFrame currentFrame(DesktopPetInteractionMode mode) const;
  DesktopPetWindow* desktopWindow() const;
  bool isDesktopVisible() const;
  // The desktop window's frame in Olvu's space.
  QRectF desktopFrame() const;
  bool isRevealed() const { return hoverExpanded_; }
  bool isDragging() const { return isDragging_; }
  QSizeF gazeOffset() const { return gazeOffset_; }
  // Where the eyes are drawn in `mode`: the pointer's gaze unless perching, typing or a shower
  // leads them.
  QSizeF gazeOffset(DesktopPetInteractionMode mode) const;
  bool isTypingActive() const { return typingActive_; }
  int ambientFrameIndex() const { return ambientFrameIndex_; }
  // A key that types was pressed somewhere.
  void noteTypingActivity();

  // The golden portal the pet comes out of whenever its desktop window comes up; none for the
  // perched pet or while the pet is being sent away.
  std::optional<DesktopPetEntranceAnimation>
  entranceAnimation(DesktopPetInteractionMode mode) const;
  const std::optional<DesktopPetTemporaryHideAnimation>& temporaryHideAnimation() const {
    return temporaryHideAnimation_;
  }
  // Sends the pet into its black hole and runs `completion` once at the end (5.65 s), or at
  // once when the pet is off, perched or not shown. A second call restarts the play; only the
  // last completion runs. Hiding everything drops it without running it.
  void playTemporaryHideAnimation(std::function<void()> completion);
  // The desktop window's frame clock; other animations of that window register with it.
  DesktopPetFramePump& framePump() { return *pump_; }

  // Pointer handlers (the window calls them; Qt-space points).
  void handleHoverChange(bool entered);
  void handlePrimaryClick();
  void handleDoubleClick();
  void handleDragBegin(QPointF qtPoint);
  void handleDragChange(QPointF qtPoint);
  void handleDragEnd();
  void handleContextMenu(QPoint globalPos);

  // The timers' steps, public for tests.
  // `qtPointer` is the pointer in Qt's global space.
  void handlePointerTick(QPointF qtPointer);
  void handleAnimationTick();
  void refreshBehaviorState();
  // Once a second: ends a reaction's state when its window has passed.
  void handleIdleTick();
  // The screens changed: unless a docked pet sits on unchanged screens, five checks over
  // 2.5 s bring a lost or misplaced pet back to its placement on the first screen.
  void handleScreensChanged();
  // A wake: the same five checks whatever the screens say.
  void scheduleScreenRecoveryChecks();
  // One check; the last of a schedule also moves a pet whose screen has gone.
  void recoverFromUnavailableScreenIfNeeded(bool isLastInSchedule);

  // Emoji decorations and floating emoji (desktop_pet_controller_decorations.cpp).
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

  static constexpr std::chrono::seconds kHiddenEmojiRevealDuration{10};
  static constexpr std::chrono::seconds kFloatingEmojiEffectDuration{10};
  static constexpr double kClipboardExcitedDuration = 1.2;
  static constexpr double kPasteConfirmationDuration = 1.2;
  static constexpr std::chrono::milliseconds kHoverRedockDelay{350};
  static constexpr std::chrono::milliseconds kMoveAnimation{160};

Q_SIGNALS:
  // The picture changed (tests and renders watch it).
  void changed();

private:
  void startTimers();
  void stopTimers();
  void showIfNeeded();
  struct ScreenPlacement {
    std::optional<QString> previousID;
    bool normalizationMoved = false;
  };
  void hideAll();
  ScreenPlacement placeOnScreen(const DisplayInfo& screen,
                                const std::optional<DesktopPetPlacement>& preferred = {});
  // Placed on the screen (the preferred placement first) and shown.
  void showOnScreen(const DisplayInfo& screen, const std::optional<DesktopPetPlacement>& preferred);
  void showDesktopWindow();
  // Perching.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void positionAttachedPanels();
  void restoreAttachedPanelsRelativeToParent();
  void cancelAttachedPositionRefreshes();
  void releaseQuickPasteAttachment(bool clearSavedPlacement);
  void animateAttachedPanelAppearance();
  void driveDucking(QPointF pointer);
  void applyDuckEffect(const DesktopPetDuckMachine::Effect& effect);
  void runOffsetAnimations();
  void refreshAttachedShapes();
  std::optional<QRectF> attachedVisibleHoverRect() const;
  QRectF parentFrame() const;
  std::optional<DisplayInfo> liveScreen(const std::optional<QString>& id) const;
  // Containment.
  std::optional<DesktopPetScreenContainmentPolicy::NormalizedHiddenPlacement>
  containedHiddenPlacement() const;
  void rememberActualHiddenDesktopFrameIfNeeded();
  void refreshPanelSize();
  void applyRestingPlacement(bool animated, bool ignoresSettingsFreeze = false);
  void setOrigin(QPointF origin, bool animated, bool ignoresSettingsFreeze = false);
  void stepMove();
  void scheduleRedock();
  void refreshInputRegion();
  // The desktop window's interactiveRect(), in its coordinates.
  QRectF desktopInteractiveRect() const;
  void refreshShape();
  void rehomeToActiveScreen();
  std::optional<QRectF> expectedDesktopFrame(const DisplayInfo& screen) const;
  void redraw();
  std::optional<DisplayInfo> resolveScreen() const;
  static std::optional<QString> screenID(const DisplayInfo& display);
  DesktopPetDockingPolicy::Screen policyScreen(const DisplayInfo& display) const;
  QList<QRectF> screenFrames() const;
  QSizeF panelSize() const;
  DesktopPetDockingPolicy::VisibleInsets insets() const;
  bool docked() const;
  double secondsSince(const QDateTime& t) const;
  QPointF fromQt(QPointF qtPoint) const;
  DesktopPetViewModel viewModel(DesktopPetInteractionMode mode) const;
  std::optional<DesktopPetLockFeedbackPhase> lockPhase() const;
  void updateGaze(QPointF pointer);
  // The pointer timer's pace after a read (desktop_pet_pointer_polling.h), and back to every
  // frame when the pet moves or comes up.
  void pacePointerReads(QPointF qtPointer, bool eyesMoved);
  void readPointerEveryFrame();
  void setGazeOffset(QSizeF gaze);
  bool isTypingPresentationActive() const;
  void refreshTypingSource();
  void resetTypingActivity();
  void resetAmbientBlink();
  void advanceAmbientBlink();
  void advanceBlinkSequence();
  // A docked pet is out of its edge: hover, a decoration's reveal or a floating effect.
  bool revealedAtEdge() const;
  void cancelEmojiReveal();
  void revealHiddenEmojiActivity();
  void endFloatingEmojiEffect();
  bool wearsBlinkingFaceDecoration() const;
  DesktopPetBehaviorState resolvedBehaviorState() const;
  // The entrance and the temporary hide.
  void setUpPortalAnimations();
  void playEntranceAnimation();
  void cancelEntranceAnimation();
  void finishTemporaryHideAnimation();
  void cancelTemporaryHideAnimation();
  bool isPortalPlaying() const { return entranceAnimation_ || temporaryHideAnimation_; }
  void handleDesktopFrame();
  void refreshFramePump();

  Screens& screens_;
  PanelWindowSystem& windows_;
  Clock& clock_;
  Hooks hooks_;
  DesktopPetSettings settings_;
  std::unique_ptr<DesktopPetWindow> window_;
  std::unique_ptr<Timer> animationTimer_, pointerTimer_, idleTimer_, redockTimer_;
  std::unique_ptr<Timer> lockRedraw1_, lockRedraw2_, lockEnd_;
  QPointF moveFrom_, moveTo_;
  std::chrono::milliseconds moveStartedAt_{0};

  DesktopPetBehaviorState behaviorState_ = DesktopPetBehaviorState::Idle;
  int animationStep_ = 0;
  int ambientFrameIndex_ = 0;
  int ticksUntilNextBlink_ = 12;
  bool blinkRunning_ = false;
  std::optional<DesktopPetPlacement> restingPlacement_;
  std::optional<QString> restingPlacementScreenID_;
  std::optional<QString> currentScreenID_;
  bool hoverExpanded_ = false;
  bool isDesktopHovering_ = false;
  bool suppressHoverExpandUntilExit_ = false;
  bool isDragging_ = false;
  QPointF dragOffset_;
  std::optional<QString> dragScreenID_;
  QDateTime excitedStartedAt_, excitedUntil_, pasteStartedAt_, pasteUntil_;
  QDateTime lockStartedAt_, lockUntil_;
  // None: the whole window; an empty rectangle: no input at all.
  std::optional<QRect> appliedInputRect_;
  bool inputRegionApplied_ = false;
  QList<QRectF> lastScreenFrames_;
  std::optional<std::tuple<DesktopPetDockEdge, double, double, bool, bool, QSize>> shapeKey_;
  bool shapeWithMarks_ = false;
  QList<DesktopPetEmojiDecorationVisual> shapeDecorations_;
  bool isSettingsWindowPresenting_ = false;
  bool didDragDuringSettingsPresentation_ = false;
  std::optional<QPointF> settingsPresentationOrigin_;
  QList<std::shared_ptr<Timer>> recoveryChecks_;
  QSizeF gazeOffset_{0, 0};
  std::optional<std::chrono::milliseconds> lastGazeStep_;
  std::chrono::milliseconds pointerInterval_{0};
  std::optional<QPointF> lastReadPointer_;
  QPointer<GlobalPointerMonitor> keyboard_;
  bool holdingKeyboard_ = false;
  QMetaObject::Connection keyboardConnection_;
  bool typingActive_ = false;
  std::unique_ptr<Timer> typingEnd_, blinkStep_;
  // Brings the frame clock back when a reaction mark held still starts its fade out.
  std::unique_ptr<Timer> markResume_;
  QList<int> pendingBlinkFrames_;
  std::function<int(int, int)> random_;

  // Perching.
  std::unique_ptr<DesktopPetWindow> attachedWindow_;
  std::unique_ptr<DesktopPetPerchOverlayWindow> overlay_;
  QPointer<QWindow> parentWindow_;
  bool isAttached_ = false;
  double anchorHeight_ = DesktopPetPerch::kSingleRowAnchorHeight;
  double transitionAnchorHeight_ = DesktopPetPerch::kSingleRowAnchorHeight;
  std::optional<DesktopPetPlacement> placementBeforeAttach_;
  std::optional<QPointF> panelOriginBeforeAttach_;
  std::optional<QString> currentScreenIDBeforeAttach_;
  QList<std::shared_ptr<Timer>> attachedRefreshes_;
  std::unique_ptr<Timer> transitionReveal_, arrivalRise_, arrivalSettle_, offsetTick_;
  DesktopPetOffsetAnimation revealOffset_, duckOffset_;
  DesktopPetDuckMachine duck_;
  std::unique_ptr<Timer> duckPeek_, duckRecover_;
  // Containment: its own move is not checked again.
  bool containing_ = false;
  std::unique_ptr<Timer> containmentReset_;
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
  // Decorations and floating emoji.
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
  // The portals, and the frame clock that runs only while something animates.
  std::optional<DesktopPetEntranceAnimation> entranceAnimation_;
  std::unique_ptr<Timer> entranceAnimationEnd_;
  std::optional<DesktopPetTemporaryHideAnimation> temporaryHideAnimation_;
  std::unique_ptr<Timer> temporaryHideAnimationEnd_;
  std::function<void()> temporaryHideAnimationCompletion_;
  std::unique_ptr<DesktopPetFramePump> pump_;
  // What the frame clock last had drawn; none after any other redraw.
  std::unique_ptr<DesktopPetViewModel> lastFrameView_;
};

} // namespace olvu
