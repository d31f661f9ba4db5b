#include "features/pet/desktop_pet_controller.h"

#include "features/pet/desktop_pet_frame_cache.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"

#include <QMenu>

#include <cmath>

namespace olvu {

namespace {
constexpr std::chrono::milliseconds kAnimationTick{180};
constexpr std::chrono::milliseconds kIdleTick{1000};
} // namespace

DesktopPetController::DesktopPetController(Screens& screens, PanelWindowSystem& windows,
                                           Clock& clock, QObject* parent)
    : QObject(parent), screens_(screens), windows_(windows), clock_(clock) {
  DesktopPetPointerHandlers handlers;
  // Hover is read from the pointer on each tick (handlePointerTick): a pet sliding under a
  // still pointer must not count as the pointer leaving and coming back.
  handlers.primaryClick = [this] { handlePrimaryClick(); };
  handlers.doubleClick = [this] { handleDoubleClick(); };
  handlers.dragBegan = [this](QPointF p) { placement_->handleDragBegin(p); };
  handlers.dragChanged = [this](QPointF p) { placement_->handleDragChange(p); };
  handlers.dragEnded = [this] { placement_->handleDragEnd(); };
  handlers.contextMenu = [this](QPoint p) { handleContextMenu(p); };
  handlers.pointerMoved = [this] { liveliness_->readPointerEveryFrame(); };
  window_ = std::make_unique<DesktopPetWindow>(
      clock_, [this] { return viewModel(DesktopPetInteractionMode::DesktopInteractive); },
      std::move(handlers));
  window_->resize(120, 120);
  window_->putFramesThrough(&windows_);
  perch_ = std::make_unique<DesktopPetPerchControl>(*this);
  placement_ = std::make_unique<DesktopPetPlacementControl>(*this);
  liveliness_ = std::make_unique<DesktopPetLiveliness>(*this);
  // The 0.16 s slide is stepped by the window's frame clock, as every other animation of it.
  portals_ = std::make_unique<DesktopPetPortals>(*this);
  decorations_ = std::make_unique<DesktopPetDecorations>(*this);
  connect(&windows_, &PanelWindowSystem::compositingChanged, this, [this] {
    shapeKey_.reset();
    refreshShape();
    perch_->refreshAttachedShapes();
  });
  connect(&screens_, &Screens::displaysChanged, this,
          [this] { placement_->handleScreensChanged(); });
}

DesktopPetController::~DesktopPetController() = default;

void DesktopPetController::setHooks(Hooks hooks) {
  hooks_ = std::move(hooks);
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

void DesktopPetController::showAnimationFrame() {
  if (!window_->isVisible()) {
    window_->markChanged();
    return;
  }
  // An animated frame always takes its own shape: the next still one is shaped anew.
  shapeWithMarks_ = true;
  window_->showFrame(windows_.isCompositing());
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
  if (scaleChanged) {
    perch_->refreshSize();
    placement_->refreshPanelSize();
  }
  liveliness_->refreshTypingSource();
  if (!settings_.enabled) {
    hideAll();
    liveliness_->setGazeOffset(QSizeF(0, 0));
    stopTimers();
    return;
  }
  startTimers();
  if (!previous.enabled) {
    decorations_->scheduleNextFloatingEmojiEffects(clock_.now());
    liveliness_->resetAmbientBlink();
    placement_->showIfNeeded();
  } else if (perch_->isAttached()) {
    if (scaleChanged) perch_->scheduleAttachedPositionRefreshes();
    redraw();
    perch_->restoreAttachedPanelsRelativeToParent();
  } else if (scaleChanged) {
    placement_->applyRestingPlacement(false);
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
  idleTimer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { handleIdleTick(); });
  animationTimer_->start(kAnimationTick);
  liveliness_->startPointerReads();
  idleTimer_->start(kIdleTick);
}

void DesktopPetController::stopTimers() {
  animationTimer_.reset();
  liveliness_->stopPointerReads();
  idleTimer_.reset();
  liveliness_->stopLockWink();
  // A blink under way would wake the app once more to draw a pet no longer shown.
  liveliness_->resetAmbientBlink();
}

double DesktopPetController::secondsSince(const QDateTime& t) const {
  return t.isValid() ? double(t.msecsTo(clock_.now())) / 1000.0 : 1e9;
}

void DesktopPetController::handlePointerTick(QPointF qtPointer) {
  // The input region follows the pet's frame, set only when it changes.
  refreshInputRegion();
  if (!settings_.enabled || (!window_->isVisible() && !perch_->attachedWindow()->isVisible())) {
    liveliness_->forgetGazeStep();
    return;
  }
  perch_->handlePointer(qtPointer);
  if (!window_->isVisible()) return;
  if (!placement_->isDragging()) {
    const QRectF body = desktopInteractiveRect().translated(window_->geometry().topLeft());
    const bool inside = body.contains(qtPointer);
    if (inside != placement_->isDesktopHovering()) placement_->handleHoverChange(inside);
  }
  liveliness_->updateGaze(ScreenSpace::fromQt(qtPointer, screens_.primaryQtGeometry()));
}

void DesktopPetController::handleAnimationTick() {
  if (!settings_.enabled || (!window_->isVisible() && !perch_->attachedWindow()->isVisible()))
    return;
  if (liveliness_->isLockWinking()) return;
  // A crying, angry or cool face blinks whatever the state.
  const bool faceBlinks = decorations_->wearsBlinkingFaceDecoration();
  if (faceBlinks || DesktopPetSpriteLibrary::isAmbient(behaviorState_)) {
    liveliness_->advanceAmbientBlink();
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
    decorations_->refreshActiveEmojiDecoration(); // redraws only when the worn emoji changes
  decorations_->updateFloatingEmojiEffectTrigger(clock_.now());
}

DesktopPetBehaviorState DesktopPetController::resolvedBehaviorState() const {
  DesktopPetBehaviorInputs in;
  in.isAttached = perch_->isAttached();
  in.isDragging = placement_->isDragging();
  in.pasteConfirmationActive = liveliness_->isPasteConfirming();
  in.clipboardExcitedActive = liveliness_->isClipboardExcited();
  in.docked = placement_->docked();
  in.revealed = placement_->revealedAtEdge();
  return resolveDesktopPetBehaviorState(in);
}

void DesktopPetController::refreshBehaviorState() {
  const DesktopPetBehaviorState next = resolvedBehaviorState();
  if (next != behaviorState_) {
    behaviorState_ = next;
    animationStep_ = 0;
    liveliness_->resetAmbientBlink();
    refreshInputRegion();
  }
  redraw();
  decorations_->refreshActiveEmojiDecoration();
}

DesktopPetSpriteFrame DesktopPetController::currentFrame(DesktopPetInteractionMode mode) const {
  DesktopPetFrameInputs in;
  in.mode = mode;
  in.state = behaviorState_;
  in.animationStep = animationStep_;
  in.ambientFrameIndex = liveliness_->ambientFrameIndex();
  in.eyeExpression = settings_.eyeExpression;
  in.desktopScale = settings_.scale;
  in.dockedPeek = placement_->docked();
  in.typingPresentation = liveliness_->isTypingPresentationActive();
  in.lockPhase = liveliness_->lockPhase();
  in.floatingEmojiPresentation = decorations_->isFloatingEmojiPresentationActive();
  if (const auto decoration = decorations_->activeEmojiDecoration()) in.decoration = decoration->id;
  return currentDesktopPetFrame(in);
}

DesktopPetViewModel DesktopPetController::viewModel(DesktopPetInteractionMode mode) const {
  DesktopPetViewModel view;
  view.sprite.frame = currentFrame(mode);
  view.sprite.pixelSize = DesktopPetGeometry::pixelSize(settings_.scale);
  view.sprite.appearance = settings_.appearance;
  for (const DesktopPetEmojiDecorationVisual& d : decorations_->emojiDecorations(mode)) {
    if (d.placement != DesktopPetEmojiPlacement::FaceMask)
      view.decorations.append(d);
    else if (!view.sprite.faceMaskDecoration)
      view.sprite.faceMaskDecoration = d;
  }
  if (mode == DesktopPetInteractionMode::AttachedDecorative) {
    // Perched: no typing hands, no marks, no peek; leaning, and sunk while it arrives or ducks.
    view.sprite.gazeOffset = liveliness_->gazeOffset(mode);
    view.tiltDegrees = -10;
    view.verticalOffset = perch_->attachedRevealOffset() + perch_->attachedDuckOffset();
    return view;
  }
  if (const auto& dive = portals_->temporaryHideAnimation()) {
    // Only the dive is drawn: no marks, no typing, no peek.
    view.temporaryHide = DesktopPetTemporaryHideAnimationVisual::resolved(
        secondsSince(dive->startDate), dive->timing);
    view.sprite.gazeOffset = liveliness_->gazeOffset();
    return view;
  }
  if (const auto entrance = portals_->entranceAnimation(mode)) {
    // On the frame clock's grid: every entrance then draws the same pictures, which the window
    // keeps (a frame's time moves by 8 ms at most).
    constexpr double kFrame = DesktopPetFrameCache::kFrameSeconds;
    view.entranceElapsed =
        std::round(std::max(secondsSince(entrance->startDate), 0.0) / kFrame) * kFrame;
    view.entrance =
        DesktopPetEntranceAnimationVisual::resolved(view.entranceElapsed, entrance->timing);
    view.withoutCompositor = !windows_.isCompositing();
    view.sprite.gazeOffset = liveliness_->gazeOffset();
    return view;
  }
  view.typing = liveliness_->isTypingPresentationActive();
  view.sprite.gazeOffset = liveliness_->gazeOffset(mode);
  view.monotonicSeconds = double(clock_.monotonic().count()) / 1000.0;
  if (decorations_->isFloatingEmojiPresentationActive()) {
    view.floatingEmoji = decorations_->activeFloatingEmojiEffect();
    view.floatingEmojiElapsed =
        double(view.floatingEmoji->startDate.msecsTo(clock_.now())) / 1000.0;
  }
  const std::optional<DesktopPetPlacement> resting = placement_->restingPlacement();
  view.sprite.peekEdge = behaviorState_ == DesktopPetBehaviorState::HiddenPeek &&
                                 !placement_->revealedAtEdge() && resting
                             ? resting->dockEdge
                             : DesktopPetDockEdge::None;
  const bool undocked = !placement_->docked();
  // A mark's frames are timed on the frame clock's grid: every reaction then draws the same
  // pictures, which the window keeps.
  using namespace DesktopPetReactionCurves;
  constexpr double kFrame = DesktopPetFrameCache::kFrameSeconds;
  constexpr double kExcited = DesktopPetLiveliness::kClipboardExcitedDuration;
  constexpr double kPasting = DesktopPetLiveliness::kPasteConfirmationDuration;
  if (behaviorState_ == DesktopPetBehaviorState::Excited && undocked) {
    const double e = liveliness_->excitedElapsed();
    view.markElapsed = markFrameTime(e, kFrame, rewardHeldUntil(e, kExcited).has_value());
    view.reward = reward(view.markElapsed, kExcited);
  } else if (behaviorState_ == DesktopPetBehaviorState::Pasting && undocked) {
    const double e = liveliness_->pasteElapsed();
    view.markElapsed =
        markFrameTime(e, kFrame, pasteConfirmationHeldUntil(e, kPasting).has_value());
    view.confirmation = pasteConfirmation(view.markElapsed, kPasting);
  }
  return view;
}

void DesktopPetController::redraw() {
  portals_->forgetLastFrame();
  portals_->refreshFramePump();
  window_->markChanged();
  perch_->redraw();
  refreshShape();
  Q_EMIT changed();
}

// --- showing and hiding ----------------------------------------------------------------------

void DesktopPetController::showDesktopWindow() {
  const bool wasVisible = window_->isVisible();
  if (!wasVisible) {
    (void)window_->winId();
    windows_.prepareFloatingPanel(window_->windowHandle(), true);
    window_->show();
  }
  // Above other windows by its state, but at the bottom of the windows kept above: the pinned
  // windows stay over the pet, and their close buttons with them.
  window_->lower();
  liveliness_->readPointerEveryFrame();
  inputRegionApplied_ = false;
  // Coming up from hidden, the pet steps out of its portal.
  if (!wasVisible) portals_->playEntranceAnimation();
  refreshInputRegion();
  shapeKey_.reset();
  refreshShape();
}

void DesktopPetController::hideDesktopWindow() {
  if (window_->isVisible()) windows_.setInputRegion(window_->windowHandle(), QRegion());
  window_->hide();
  inputRegionApplied_ = false;
}

void DesktopPetController::hideAll() {
  portals_->cancelEntranceAnimation();
  portals_->cancelTemporaryHideAnimation();
  placement_->stopRedock();
  decorations_->cancelEmojiReveal();
  decorations_->resetFloatingEmojiEffect(false);
  decorations_->takeOff();
  placement_->leaveDesktop();
  portals_->framePump().setActive(DesktopPetFrameSource::RevealSlide, false);
  // The perch ends too, keeping what it saved of the desktop.
  perch_->release(false);
  window_->hide();
  inputRegionApplied_ = false;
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
  if (!settings_.enabled || portals_->isPlaying())
    wanted = QRect(); // every press falls through while a portal plays
  else if (!placement_->isDragging())
    wanted = desktopInteractiveRect().toAlignedRect();
  if (inputRegionApplied_ && wanted == appliedInputRect_) return;
  appliedInputRect_ = wanted;
  inputRegionApplied_ = true;
  windows_.setInputRegion(window_->windowHandle(),
                          wanted ? std::optional<QRegion>(QRegion(*wanted)) : std::nullopt);
}

void DesktopPetController::handlePrimaryClick() {
  if (settings_.enabled && !placement_->isDragging() && !portals_->isPlaying() &&
      settings_.clickToPaste && hooks_.onPrimaryClick)
    hooks_.onPrimaryClick();
}

void DesktopPetController::handleDoubleClick() {
  if (settings_.enabled && !portals_->isPlaying() && settings_.doubleClickOpensQuickPaste &&
      hooks_.onDoubleClick)
    hooks_.onDoubleClick();
}

void DesktopPetController::handleContextMenu(QPoint globalPos) {
  if (!settings_.enabled || portals_->isPlaying()) return;
  auto label = [this](DesktopPetContextMenuAction action) {
    std::optional<QString> text;
    if (hooks_.contextMenuShortcut) text = hooks_.contextMenuShortcut(action);
    return text ? text : DesktopPetContextMenu::defaultShortcutLabel(action);
  };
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

} // namespace olvu
