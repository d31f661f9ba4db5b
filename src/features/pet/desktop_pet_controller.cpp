#include "features/pet/desktop_pet_controller.h"

#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"

#include "features/pet/desktop_pet_frame_cache.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_perch_overlay_window.h"
#include "features/pet/desktop_pet_pointer_polling.h"
#include "features/pet/desktop_pet_screen_recovery_policy.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/global_pointer_monitor.h"
#include "platform/panel_window_system.h"
#include "ui/window_role.h"

#include <QMenu>
#include <QSet>

#include <cmath>
#include <random>

namespace olvu {

namespace {
constexpr std::chrono::milliseconds kAnimationTick{180};
// The perched pet's sink and rise are drawn every display frame.
constexpr std::chrono::milliseconds kOffsetTick{16};
constexpr std::chrono::milliseconds kIdleTick{1000};

int systemRandom(int lo, int hi) {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(lo, hi)(engine);
}
} // namespace

DesktopPetController::DesktopPetController(Screens& screens, PanelWindowSystem& windows,
                                           Clock& clock, QObject* parent)
    : QObject(parent), screens_(screens), windows_(windows), clock_(clock) {
  DesktopPetPointerHandlers handlers;
  // Hover is read from the pointer on each tick (handlePointerTick): a pet sliding under a
  // still pointer must not count as the pointer leaving and coming back.
  handlers.primaryClick = [this] { handlePrimaryClick(); };
  handlers.doubleClick = [this] { handleDoubleClick(); };
  handlers.dragBegan = [this](QPointF p) { handleDragBegin(p); };
  handlers.dragChanged = [this](QPointF p) { handleDragChange(p); };
  handlers.dragEnded = [this] { handleDragEnd(); };
  handlers.contextMenu = [this](QPoint p) { handleContextMenu(p); };
  handlers.pointerMoved = [this] { readPointerEveryFrame(); };
  window_ = std::make_unique<DesktopPetWindow>(
      clock_, [this] { return viewModel(DesktopPetInteractionMode::DesktopInteractive); },
      std::move(handlers));
  window_->resize(120, 120);
  window_->putFramesThrough(&windows_);
  // The perched pet takes no input of its own; its paws only step aside.
  attachedWindow_ = std::make_unique<DesktopPetWindow>(
      clock_, [this] { return viewModel(DesktopPetInteractionMode::AttachedDecorative); },
      DesktopPetPointerHandlers{});
  attachedWindow_->setWindowTitle(QStringLiteral("Olvu Pet Perched"));
  // Both count as the QuickPaste panel's own when it tests for outside clicks.
  WindowRole::set(*attachedWindow_, WindowRole::kPanelAttachment);
  attachedWindow_->resize(120, 120);
  attachedWindow_->putFramesThrough(&windows_);
  overlay_ = std::make_unique<DesktopPetPerchOverlayWindow>(clock_, [this] {
    const DesktopPetSpriteFrame frame = currentFrame(DesktopPetInteractionMode::AttachedDecorative);
    return DesktopPetPawsModel{DesktopPetGeometry::pixelSize(settings_.scale), frame.width,
                               settings_.appearance};
  });
  overlay_->resize(DesktopPetGeometry::perchOverlaySize(120).toSize());
  WindowRole::set(*overlay_, WindowRole::kPanelAttachment);
  transitionReveal_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    if (!parentWindow_ || !isAttached_) return;
    anchorHeight_ = transitionAnchorHeight_;
    revealOffset_.set(0);
    positionAttachedPanels();
    scheduleAttachedPositionRefreshes();
    if (settings_.enabled && isAttached_) restoreAttachedPanelsRelativeToParent();
  });
  offsetTick_ = clock_.createTimer(Timer::Mode::Repeating, [this] { runOffsetAnimations(); });
  arrivalRise_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    if (!parentWindow_ || !isAttached_) return;
    revealOffset_.animateTo(-8, std::chrono::milliseconds(180), clock_.monotonic(),
                            {0.2, 0.9, 0.25, 1.0});
    offsetTick_->start(kOffsetTick);
    arrivalSettle_->start(std::chrono::milliseconds(180));
  });
  arrivalSettle_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    if (!parentWindow_ || !isAttached_) return;
    revealOffset_.animateTo(0, std::chrono::milliseconds(120), clock_.monotonic(),
                            {0.2, 0.0, 0.2, 1.0});
    offsetTick_->start(kOffsetTick);
  });
  duckPeek_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    if (isAttached_) applyDuckEffect(duck_.peekDue());
  });
  duckRecover_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    if (isAttached_) applyDuckEffect(duck_.recoverDue());
  });
  containmentReset_ = clock_.createTimer(Timer::Mode::SingleShot,
                                         [this] { normalizeHiddenDesktopPlacementIfNeeded(); });
  redockTimer_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    // A redock queued before a screenshot began waits for its end.
    if (screenshotSnapshot_) return;
    hoverExpanded_ = false;
    applyRestingPlacement(true);
    refreshBehaviorState();
  });
  lockRedraw1_ = clock_.createTimer(Timer::Mode::SingleShot, [this] { redraw(); });
  lockRedraw2_ = clock_.createTimer(Timer::Mode::SingleShot, [this] { redraw(); });
  lockEnd_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    lockStartedAt_ = lockUntil_ = QDateTime();
    resetAmbientBlink();
    redraw();
  });
  typingEnd_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    typingActive_ = false;
    redraw();
  });
  blinkStep_ = clock_.createTimer(Timer::Mode::SingleShot, [this] { advanceBlinkSequence(); });
  markResume_ = clock_.createTimer(Timer::Mode::SingleShot, [this] { refreshFramePump(); });
  random_ = systemRandom;
  // The 0.16 s slide is stepped by the window's frame clock, as every other animation of it.
  setUpPortalAnimations();
  connect(&windows_, &PanelWindowSystem::compositingChanged, this, [this] {
    shapeKey_.reset();
    refreshShape();
    refreshAttachedShapes();
  });
  emojiResolver_ = std::make_unique<DesktopPetEmojiDecorationResolver>(
      DesktopPetEmojiDecorationResolver::followingSystem());
  floatingEmojiTrigger_ = std::make_unique<DesktopPetFloatingEmojiTrigger>();
  floatingEmojiRandom_ = DesktopPetFloatingEmojiPresentation::systemUniform();
  emojiRevealEnd_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    autoRevealExpanded_ = false;
    if (!isAttached_ && !isDragging_ && !hoverExpanded_ && docked()) applyRestingPlacement(true);
    refreshBehaviorState();
  });
  floatingEmojiEnd_ =
      clock_.createTimer(Timer::Mode::SingleShot, [this] { endFloatingEmojiEffect(); });
  lastScreenFrames_ = screenFrames();
  connect(&screens_, &Screens::displaysChanged, this, &DesktopPetController::handleScreensChanged);
}

DesktopPetController::~DesktopPetController() {
  if (holdingKeyboard_ && keyboard_) keyboard_->releaseKeyReporting();
}

void DesktopPetController::setHooks(Hooks hooks) {
  hooks_ = std::move(hooks);
}

void DesktopPetController::setRandom(std::function<int(int, int)> random) {
  random_ = std::move(random);
}

void DesktopPetController::refreshShape() {
  if (!window_->isVisible()) return;
  // The silhouette: what changes the painted outline (the eyes and gaze do not).
  const DesktopPetViewModel view = viewModel(DesktopPetInteractionMode::DesktopInteractive);
  const bool compositing = windows_.isCompositing();
  const std::tuple key{view.sprite.peekEdge,
                       view.sprite.pixelSize,
                       view.sprite.frame.bodyOffsetY,
                       view.sprite.appearance.opacityPercent <= 0,
                       compositing,
                       window_->size()};
  // A shower moves on every frame; decorations change the outline when they change.
  const bool marks = view.reward || view.confirmation || view.typing || view.entrance ||
                     view.temporaryHide || view.floatingEmoji;
  if (!marks && !shapeWithMarks_ && shapeKey_ == key && shapeDecorations_ == view.decorations)
    return;
  shapeKey_ = key;
  shapeDecorations_ = view.decorations;
  shapeWithMarks_ = marks;
  window_->refreshShape(compositing);
}

DesktopPetWindow* DesktopPetController::desktopWindow() const {
  return window_.get();
}

bool DesktopPetController::isDesktopVisible() const {
  return window_->isVisible();
}

QRectF DesktopPetController::desktopFrame() const {
  return ScreenSpace::fromQt(QRectF(window_->geometry()), screens_.primaryQtGeometry());
}

// --- settings --------------------------------------------------------------------------------

void DesktopPetController::applySettings(const DesktopPetSettings& next) {
  DesktopPetSettings clamped = next;
  clamped.scale = std::clamp(next.scale, 2.0, 6.0);
  // Every settings save pushes them all: one that leaves the pet's alone changes nothing.
  if (clamped == settings_) return;
  const DesktopPetSettings previous = settings_;
  settings_ = clamped;
  const bool scaleChanged = std::abs(settings_.scale - previous.scale) > 0.001;
  if (scaleChanged) refreshPanelSize();
  refreshTypingSource();
  if (!settings_.enabled) {
    dragScreenID_.reset();
    hideAll();
    setGazeOffset(QSizeF(0, 0));
    stopTimers();
    return;
  }
  startTimers();
  if (!previous.enabled) {
    scheduleNextFloatingEmojiEffects(clock_.now());
    resetAmbientBlink();
    showIfNeeded();
  } else if (isAttached_) {
    if (scaleChanged) scheduleAttachedPositionRefreshes();
    redraw();
    if (parentWindow_) restoreAttachedPanelsRelativeToParent();
  } else if (scaleChanged) {
    applyRestingPlacement(false);
    refreshInputRegion();
  } else if (!(previous == settings_)) {
    redraw();
  }
  refreshBehaviorState();
}

// --- timers and state ------------------------------------------------------------------------

void DesktopPetController::startTimers() {
  if (animationTimer_) return;
  animationTimer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { handleAnimationTick(); });
  pointerTimer_ = clock_.createTimer(Timer::Mode::Repeating, [this] {
    const QPointF pointer = windows_.pointerPosition();
    const QSizeF gaze = gazeOffset_;
    handlePointerTick(pointer);
    pacePointerReads(pointer, gazeOffset_ != gaze);
  });
  idleTimer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { handleIdleTick(); });
  animationTimer_->start(kAnimationTick);
  pointerInterval_ = DesktopPetPointerPolling::kFrame;
  pointerTimer_->start(pointerInterval_);
  idleTimer_->start(kIdleTick);
}

void DesktopPetController::stopTimers() {
  animationTimer_.reset();
  pointerTimer_.reset();
  idleTimer_.reset();
  lockRedraw1_->stop();
  lockRedraw2_->stop();
  lockEnd_->stop();
  lockStartedAt_ = lockUntil_ = QDateTime();
}

double DesktopPetController::secondsSince(const QDateTime& t) const {
  return t.isValid() ? double(t.msecsTo(clock_.now())) / 1000.0 : 1e9;
}

std::optional<DesktopPetLockFeedbackPhase> DesktopPetController::lockPhase() const {
  if (!lockUntil_.isValid()) return std::nullopt;
  return DesktopPetLockFeedback::phase(secondsSince(lockStartedAt_),
                                       double(clock_.now().msecsTo(lockUntil_)) / 1000.0);
}

void DesktopPetController::handlePointerTick(QPointF qtPointer) {
  // The input region follows the pet's frame, set only when it changes.
  refreshInputRegion();
  if (!settings_.enabled || (!window_->isVisible() && !attachedWindow_->isVisible())) {
    lastGazeStep_.reset();
    return;
  }
  driveDucking(fromQt(qtPointer));
  overlay_->trackPointer(overlay_->isVisible() ? std::optional(qtPointer - overlay_->pos())
                                               : std::nullopt);
  if (!window_->isVisible()) return;
  if (!isDragging_) {
    const QRectF body = desktopInteractiveRect().translated(window_->geometry().topLeft());
    const bool inside = body.contains(qtPointer);
    if (inside != isDesktopHovering_) handleHoverChange(inside);
  }
  updateGaze(fromQt(qtPointer));
}

void DesktopPetController::handleAnimationTick() {
  if (!settings_.enabled || (!window_->isVisible() && !attachedWindow_->isVisible())) return;
  if (lockUntil_.isValid() && clock_.now() < lockUntil_) return;
  // A crying, angry or cool face blinks whatever the state.
  const bool faceBlinks = wearsBlinkingFaceDecoration();
  if (faceBlinks || DesktopPetSpriteLibrary::isAmbient(behaviorState_)) {
    advanceAmbientBlink();
    if (DesktopPetSpriteLibrary::isAmbient(behaviorState_)) return;
  }
  // Repainted only when the shown picture changes.
  const DesktopPetSpriteFrame desktop = currentFrame(DesktopPetInteractionMode::DesktopInteractive);
  const DesktopPetSpriteFrame attached =
      currentFrame(DesktopPetInteractionMode::AttachedDecorative);
  ++animationStep_;
  if (currentFrame(DesktopPetInteractionMode::DesktopInteractive) != desktop ||
      currentFrame(DesktopPetInteractionMode::AttachedDecorative) != attached)
    redraw();
}

void DesktopPetController::handleIdleTick() {
  // At rest nothing is redrawn but for a state that ends (a reaction's window) or an emoji that
  // comes or goes; the weekly shower windows are polled.
  if (resolvedBehaviorState() != behaviorState_)
    refreshBehaviorState();
  else
    refreshActiveEmojiDecoration(); // redraws only when the worn emoji changes
  updateFloatingEmojiEffectTrigger(clock_.now());
}

DesktopPetBehaviorState DesktopPetController::resolvedBehaviorState() const {
  const QDateTime now = clock_.now();
  DesktopPetBehaviorInputs in;
  in.isAttached = isAttached_;
  in.isDragging = isDragging_;
  in.pasteConfirmationActive = pasteUntil_.isValid() && now < pasteUntil_;
  in.clipboardExcitedActive = excitedUntil_.isValid() && now < excitedUntil_;
  in.docked = docked();
  in.revealed = revealedAtEdge();
  return resolveDesktopPetBehaviorState(in);
}

void DesktopPetController::refreshBehaviorState() {
  const DesktopPetBehaviorState next = resolvedBehaviorState();
  if (next != behaviorState_) {
    behaviorState_ = next;
    animationStep_ = 0;
    resetAmbientBlink();
    refreshInputRegion();
  }
  redraw();
  refreshActiveEmojiDecoration();
}

DesktopPetSpriteFrame DesktopPetController::currentFrame(DesktopPetInteractionMode mode) const {
  DesktopPetFrameInputs in;
  in.mode = mode;
  in.state = behaviorState_;
  in.animationStep = animationStep_;
  in.ambientFrameIndex = ambientFrameIndex_;
  in.eyeExpression = settings_.eyeExpression;
  in.desktopScale = settings_.scale;
  in.dockedPeek = docked();
  in.typingPresentation = isTypingPresentationActive();
  in.lockPhase = lockPhase();
  in.floatingEmojiPresentation = isFloatingEmojiPresentationActive();
  if (activeEmojiDecoration_) in.decoration = activeEmojiDecoration_->id;
  return currentDesktopPetFrame(in);
}

DesktopPetViewModel DesktopPetController::viewModel(DesktopPetInteractionMode mode) const {
  DesktopPetViewModel view;
  view.sprite.frame = currentFrame(mode);
  view.sprite.pixelSize = DesktopPetGeometry::pixelSize(settings_.scale);
  view.sprite.appearance = settings_.appearance;
  for (const DesktopPetEmojiDecorationVisual& d : emojiDecorations(mode)) {
    if (d.placement != DesktopPetEmojiPlacement::FaceMask)
      view.decorations.append(d);
    else if (!view.sprite.faceMaskDecoration)
      view.sprite.faceMaskDecoration = d;
  }
  if (mode == DesktopPetInteractionMode::AttachedDecorative) {
    // Perched: no typing hands, no marks, no peek; leaning, and sunk while it arrives or ducks.
    view.sprite.gazeOffset = gazeOffset(mode);
    view.tiltDegrees = -10;
    view.verticalOffset = attachedRevealOffset() + attachedDuckOffset();
    return view;
  }
  if (temporaryHideAnimation_) {
    // Only the dive is drawn: no marks, no typing, no peek.
    view.temporaryHide = DesktopPetTemporaryHideAnimationVisual::resolved(
        secondsSince(temporaryHideAnimation_->startDate), temporaryHideAnimation_->timing);
    view.sprite.gazeOffset = gazeOffset_;
    return view;
  }
  if (entranceAnimation_) {
    // On the frame clock's grid: every entrance then draws the same pictures, which the window
    // keeps (a frame's time moves by 8 ms at most).
    constexpr double kFrame = DesktopPetFrameCache::kFrameSeconds;
    view.entranceElapsed =
        std::round(std::max(secondsSince(entranceAnimation_->startDate), 0.0) / kFrame) * kFrame;
    view.entrance = DesktopPetEntranceAnimationVisual::resolved(view.entranceElapsed,
                                                                entranceAnimation_->timing);
    view.sprite.gazeOffset = gazeOffset_;
    return view;
  }
  view.typing = isTypingPresentationActive();
  view.sprite.gazeOffset = gazeOffset(mode);
  view.monotonicSeconds = double(clock_.monotonic().count()) / 1000.0;
  if (isFloatingEmojiPresentationActive()) {
    view.floatingEmoji = activeFloatingEmojiEffect_;
    view.floatingEmojiElapsed =
        double(activeFloatingEmojiEffect_->startDate.msecsTo(clock_.now())) / 1000.0;
  }
  view.sprite.peekEdge = behaviorState_ == DesktopPetBehaviorState::HiddenPeek &&
                                 !revealedAtEdge() && restingPlacement_
                             ? restingPlacement_->dockEdge
                             : DesktopPetDockEdge::None;
  const bool undocked = !docked();
  if (behaviorState_ == DesktopPetBehaviorState::Excited && undocked)
    view.reward = DesktopPetReactionCurves::reward(secondsSince(excitedStartedAt_),
                                                   kClipboardExcitedDuration);
  if (behaviorState_ == DesktopPetBehaviorState::Pasting && undocked)
    view.confirmation = DesktopPetReactionCurves::pasteConfirmation(secondsSince(pasteStartedAt_),
                                                                    kPasteConfirmationDuration);
  return view;
}

void DesktopPetController::redraw() {
  lastFrameView_.reset();
  refreshFramePump();
  window_->markChanged();
  if (attachedWindow_->isVisible()) {
    attachedWindow_->markChanged();
    overlay_->update();
    // The perched pet's outline changes with its frames (the blink, the lock wink).
    refreshAttachedShapes();
  }
  refreshShape();
  Q_EMIT changed();
}

// --- reactions -------------------------------------------------------------------------------

void DesktopPetController::noteClipboardCapture() {
  if (!settings_.enabled || !settings_.reactsToClipboard || isAttached_ || docked()) return;
  excitedStartedAt_ = clock_.now();
  excitedUntil_ = excitedStartedAt_.addMSecs(qint64(kClipboardExcitedDuration * 1000));
  animationStep_ = 0;
  refreshBehaviorState();
}

void DesktopPetController::noteClipboardPaste() {
  if (!settings_.enabled || isAttached_ || docked()) return;
  pasteStartedAt_ = clock_.now();
  pasteUntil_ = pasteStartedAt_.addMSecs(qint64(kPasteConfirmationDuration * 1000));
  animationStep_ = 0;
  refreshBehaviorState();
}

void DesktopPetController::noteQuickPasteLocked() {
  if (!settings_.enabled || temporaryHideAnimation_) return;
  lockStartedAt_ = clock_.now();
  lockUntil_ = lockStartedAt_.addMSecs(qint64(DesktopPetLockFeedback::kTotal * 1000));
  resetAmbientBlink();
  ++animationStep_;
  lockRedraw1_->start(std::chrono::milliseconds(1000));
  lockRedraw2_->start(std::chrono::milliseconds(1160));
  lockEnd_->start(std::chrono::milliseconds(3160));
  redraw();
}

// --- screens and placement -------------------------------------------------------------------

std::optional<DisplayInfo> DesktopPetController::resolveScreen() const {
  const QList<DisplayInfo> displays = screens_.displays();
  for (const DisplayInfo& d : displays)
    if (d.isPrimary) return d;
  if (!displays.isEmpty()) return displays.first();
  return std::nullopt;
}

std::optional<QString> DesktopPetController::screenID(const DisplayInfo& display) {
  return QString::number(display.id);
}

DesktopPetDockingPolicy::Screen DesktopPetController::policyScreen(const DisplayInfo& d) const {
  return {d.frame, d.visibleFrame.isEmpty() ? d.frame : d.visibleFrame};
}

QList<QRectF> DesktopPetController::screenFrames() const {
  QList<QRectF> frames;
  for (const DisplayInfo& d : screens_.displays())
    frames.append(d.frame);
  return frames;
}

QSizeF DesktopPetController::panelSize() const {
  return DesktopPetGeometry::panelSize(currentFrame(DesktopPetInteractionMode::DesktopInteractive),
                                       settings_.scale);
}

DesktopPetDockingPolicy::VisibleInsets DesktopPetController::insets() const {
  return DesktopPetDockingPolicy::VisibleInsets::of(panelSize(), settings_.scale);
}

bool DesktopPetController::docked() const {
  return restingPlacement_ && restingPlacement_->dockEdge != DesktopPetDockEdge::None;
}

QPointF DesktopPetController::fromQt(QPointF qtPoint) const {
  return ScreenSpace::fromQt(qtPoint, screens_.primaryQtGeometry());
}

DesktopPetController::ScreenPlacement
DesktopPetController::placeOnScreen(const DisplayInfo& screen,
                                    const std::optional<DesktopPetPlacement>& preferred) {
  // The preferred placement, else the current one while it belongs to this screen, else the
  // one stored for the screen, else the corner; normalised for the screen.
  ScreenPlacement result;
  result.previousID = restingPlacementScreenID_ ? restingPlacementScreenID_ : currentScreenID_;
  const std::optional<QString> id = screenID(screen);
  currentScreenID_ = id;
  std::optional<DesktopPetPlacement> candidate = preferred;
  if (!candidate && restingPlacement_ && result.previousID == id)
    candidate = restingPlacement_;
  else if (!candidate && hooks_.placementProvider && id)
    candidate = hooks_.placementProvider(*id);
  if (!candidate)
    candidate =
        DesktopPetDockingPolicy::defaultPlacement(policyScreen(screen), panelSize().width());
  restingPlacement_ = DesktopPetDockingPolicy::normalizedPlacement(
      candidate, policyScreen(screen), panelSize(), insets(), screenFrames());
  restingPlacementScreenID_ = id;
  result.normalizationMoved = restingPlacement_ != candidate;
  return result;
}

void DesktopPetController::showIfNeeded() {
  if (!settings_.enabled || isAttached_) return;
  const std::optional<DisplayInfo> screen = resolveScreen();
  if (!screen) return; // placed on the next screen change
  showOnScreen(*screen, std::nullopt);
}

void DesktopPetController::showOnScreen(const DisplayInfo& screen,
                                        const std::optional<DesktopPetPlacement>& preferred) {
  if (!settings_.enabled || isAttached_) return;
  if (placeOnScreen(screen, preferred).normalizationMoved && hooks_.placementDidChange)
    hooks_.placementDidChange(screenID(screen), *restingPlacement_);
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  cancelEmojiReveal();
  refreshBehaviorState();
  applyRestingPlacement(false);
  showDesktopWindow();
}

void DesktopPetController::showDesktopWindow() {
  const bool wasVisible = window_->isVisible();
  if (!wasVisible) {
    (void)window_->winId();
    windows_.prepareFloatingPanel(window_->windowHandle(), true);
    window_->show();
  }
  window_->raise();
  readPointerEveryFrame();
  inputRegionApplied_ = false;
  // Coming up from hidden, the pet steps out of its portal.
  if (!wasVisible) playEntranceAnimation();
  refreshInputRegion();
  shapeKey_.reset();
  refreshShape();
}

void DesktopPetController::hideAll() {
  cancelEntranceAnimation();
  cancelTemporaryHideAnimation();
  redockTimer_->stop();
  cancelEmojiReveal();
  resetFloatingEmojiEffect(false);
  activeEmojiActivity_.reset();
  activeEmojiDecoration_.reset();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  suppressHoverExpandUntilExit_ = false;
  isDragging_ = false;
  if (!restingPlacement_) restingPlacementScreenID_.reset();
  pump_->setActive(DesktopPetFrameSource::RevealSlide, false);
  // The perch ends too, keeping what it saved of the desktop.
  releaseQuickPasteAttachment(false);
  window_->hide();
  inputRegionApplied_ = false;
}

void DesktopPetController::refreshPanelSize() {
  // The perched pet's window keeps its top edge; the paws' window its bottom, on the anchor
  // line, only ever as high as the paws.
  const QSizeF attached = DesktopPetGeometry::panelSize(
      currentFrame(DesktopPetInteractionMode::AttachedDecorative), settings_.scale);
  const QRect a = attachedWindow_->geometry();
  if (std::abs(a.width() - attached.width()) > 0.5 ||
      std::abs(a.height() - attached.height()) > 0.5)
    attachedWindow_->setGeometry(QRect(a.topLeft(), attached.toSize()));
  const QSize overlay = DesktopPetGeometry::perchOverlaySize(attached.width()).toSize();
  const QRect o = overlay_->geometry();
  if (o.size() != overlay)
    overlay_->setGeometry(QRect(QPoint(o.left(), o.bottom() + 1 - overlay.height()), overlay));
  if (parentWindow_ && isAttached_) scheduleAttachedPositionRefreshes();
  const QSizeF size = panelSize();
  const QRectF old = desktopFrame();
  if (std::abs(old.width() - size.width()) <= 0.5 && std::abs(old.height() - size.height()) <= 0.5)
    return;
  // The top edge stays, except for a pet hidden at a side edge, whose bottom stays.
  const bool keepBottom = docked() && !revealedAtEdge() &&
                          (restingPlacement_->dockEdge == DesktopPetDockEdge::Left ||
                           restingPlacement_->dockEdge == DesktopPetDockEdge::Right);
  QPointF origin(old.x(), keepBottom ? old.y() : old.y() + old.height() - size.height());
  // While the settings window is open the panel grows and shrinks around the held origin.
  if (isSettingsWindowPresenting_ && !isDragging_ && settingsPresentationOrigin_)
    origin = *settingsPresentationOrigin_;
  window_->setGeometry(
      ScreenSpace::toQt(QRectF(origin, size), screens_.primaryQtGeometry()).toRect());
  readPointerEveryFrame();
  if (const std::optional<DisplayInfo> screen = resolveScreen(); screen && restingPlacement_) {
    restingPlacement_ = DesktopPetDockingPolicy::normalizedPlacement(
        restingPlacement_, policyScreen(*screen), size, insets(), screenFrames());
    restingPlacementScreenID_ = screenID(*screen);
  }
  inputRegionApplied_ = false;
}

void DesktopPetController::applyRestingPlacement(bool animated, bool ignoresSettingsFreeze) {
  if (!restingPlacement_ || screenshotSnapshot_) return;
  if (isSettingsWindowPresenting_ && !isDragging_ && !ignoresSettingsFreeze) return;
  const std::optional<DisplayInfo> screen = resolveScreen();
  if (!screen) return;
  const auto ps = policyScreen(*screen);
  restingPlacement_ = DesktopPetDockingPolicy::normalizedPlacement(
      restingPlacement_, ps, panelSize(), insets(), screenFrames());
  restingPlacementScreenID_ = screenID(*screen);
  const QPointF target = docked() && !revealedAtEdge()
                             ? DesktopPetDockingPolicy::hiddenOrigin(
                                   *restingPlacement_, panelSize(), ps, insets(), screenFrames())
                             : QPointF(restingPlacement_->x, restingPlacement_->y);
  setOrigin(target, animated, ignoresSettingsFreeze);
}

void DesktopPetController::setOrigin(QPointF origin, bool animated, bool ignoresSettingsFreeze) {
  // While the settings window is open the pet stays where it was when it opened.
  if (!ignoresSettingsFreeze && isSettingsWindowPresenting_ && !isDragging_ &&
      settingsPresentationOrigin_)
    origin = *settingsPresentationOrigin_;
  const QSizeF size = panelSize();
  const QRectF current = desktopFrame();
  const QList<QRectF> frames = screenFrames();
  using DesktopPetDockingPolicy::screenIndexContainingLargestAreaOf;
  const auto from = screenIndexContainingLargestAreaOf(current, frames);
  const auto to = screenIndexContainingLargestAreaOf(QRectF(origin, size), frames);
  pump_->setActive(DesktopPetFrameSource::RevealSlide, false);
  readPointerEveryFrame();
  // Animated only within one screen, so the pet never glides across displays.
  if (animated && window_->isVisible() && from && to && *from == *to) {
    moveFrom_ = current.topLeft();
    moveTo_ = origin;
    moveStartedAt_ = clock_.monotonic();
    pump_->setActive(DesktopPetFrameSource::RevealSlide, true);
    return;
  }
  window_->setGeometry(
      ScreenSpace::toQt(QRectF(origin, size), screens_.primaryQtGeometry()).toRect());
  normalizeHiddenDesktopPlacementIfNeeded();
  rememberActualHiddenDesktopFrameIfNeeded();
  refreshInputRegion();
}

void DesktopPetController::stepMove() {
  const double t = std::clamp(double((clock_.monotonic() - moveStartedAt_).count()) /
                                  double(kMoveAnimation.count()),
                              0.0, 1.0);
  const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  const QPointF origin = moveFrom_ + eased * (moveTo_ - moveFrom_);
  window_->setGeometry(
      ScreenSpace::toQt(QRectF(origin, panelSize()), screens_.primaryQtGeometry()).toRect());
  if (t >= 1) {
    pump_->setActive(DesktopPetFrameSource::RevealSlide, false);
    // Where the slide ended is checked now and once more a moment later.
    normalizeHiddenDesktopPlacementIfNeeded();
    rememberActualHiddenDesktopFrameIfNeeded();
    containmentReset_->start(std::chrono::milliseconds(200));
    refreshInputRegion();
  }
}

void DesktopPetController::moveToDefaultDesktopPosition(bool ignoresSettingsFreeze) {
  if (!settings_.enabled) return;
  const std::optional<DisplayInfo> screen = resolveScreen();
  if (!screen) return;
  redockTimer_->stop();
  dragScreenID_.reset();
  currentScreenID_ = screenID(*screen);
  restingPlacement_ =
      DesktopPetDockingPolicy::defaultPlacement(policyScreen(*screen), panelSize().width());
  restingPlacementScreenID_ = currentScreenID_;
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  cancelEmojiReveal();
  refreshBehaviorState();
  if (hooks_.placementDidChange) hooks_.placementDidChange(currentScreenID_, *restingPlacement_);
  applyDuckEffect(duck_.reset());
  applyRestingPlacement(false, ignoresSettingsFreeze);
  if (!isAttached_) showDesktopWindow();
}

void DesktopPetController::resetDesktopPosition() {
  settingsPresentationOrigin_.reset();
  didDragDuringSettingsPresentation_ = true;
  restingPlacement_.reset();
  restingPlacementScreenID_.reset();
  currentScreenID_.reset();
  dragScreenID_.reset();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  moveToDefaultDesktopPosition(true);
}

// --- pointer ---------------------------------------------------------------------------------

QRectF DesktopPetController::desktopInteractiveRect() const {
  // What the window's own rectangle gives, without building the whole picture it draws: the
  // pointer tick asks for it every frame.
  return DesktopPetWindow::interactiveRect(
      window_->size(), currentFrame(DesktopPetInteractionMode::DesktopInteractive),
      DesktopPetGeometry::pixelSize(settings_.scale));
}

void DesktopPetController::refreshInputRegion() {
  if (!window_->isVisible()) return;
  // Compared as a rectangle first, so the pointer tick builds no region when nothing changed.
  std::optional<QRect> wanted;
  if (!settings_.enabled || isPortalPlaying())
    wanted = QRect(); // every press falls through while a portal plays
  else if (!isDragging_)
    wanted = desktopInteractiveRect().toAlignedRect();
  if (inputRegionApplied_ && wanted == appliedInputRect_) return;
  appliedInputRect_ = wanted;
  inputRegionApplied_ = true;
  windows_.setInputRegion(window_->windowHandle(),
                          wanted ? std::optional<QRegion>(QRegion(*wanted)) : std::nullopt);
}

} // namespace olvu
