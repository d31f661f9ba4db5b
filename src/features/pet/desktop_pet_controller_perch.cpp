/*
 * Moves the pet from the desktop onto another window and back, using two windows of its own: the
 * pet just below the panel and the paws just above it. Attaching saves the desktop placement,
 * hides the desktop window, then places, shows and stacks the pair; detaching undoes this from the
 * saved values. Events of the panel, watched through an event filter, set off a series of delayed
 * passes that place and restack the pair again. Ducking runs apart from that: pointer readings go
 * to a state machine, and the effects it returns are carried out in one place, on timers and an
 * offset animation.
 */
#include "features/pet/desktop_pet_controller.h"

#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_perch_overlay_window.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"

#include <QEvent>
#include <QWindow>

// The desktop pet perched on the QuickPaste panel, and ducking behind it.
namespace olvu {

namespace {
using namespace std::chrono_literals;
constexpr DesktopPetOffsetAnimation::Curve kRise{0.2, 0.9, 0.25, 1.0};
constexpr DesktopPetOffsetAnimation::Curve kSettle{0.2, 0.0, 0.2, 1.0};
} // namespace

DesktopPetWindow* DesktopPetController::attachedWindow() const {
  return attachedWindow_.get();
}

DesktopPetPerchOverlayWindow* DesktopPetController::perchOverlayWindow() const {
  return overlay_.get();
}

QRectF DesktopPetController::attachedFrame() const {
  return ScreenSpace::fromQt(QRectF(attachedWindow_->geometry()), screens_.primaryQtGeometry());
}

QRectF DesktopPetController::perchOverlayFrame() const {
  return ScreenSpace::fromQt(QRectF(overlay_->geometry()), screens_.primaryQtGeometry());
}

// Worked out from the clock at each call, so the value is current even between two ticks of the
// animation timer.
double DesktopPetController::attachedRevealOffset() const {
  return revealOffset_.valueAt(clock_.monotonic());
}

double DesktopPetController::attachedDuckOffset() const {
  return duckOffset_.valueAt(clock_.monotonic());
}

QRectF DesktopPetController::parentFrame() const {
  if (!parentWindow_) return {};
  return ScreenSpace::fromQt(QRectF(parentWindow_->frameGeometry()), screens_.primaryQtGeometry());
}

std::optional<DisplayInfo>
DesktopPetController::liveScreen(const std::optional<QString>& id) const {
  // Looks among the displays connected now, so an id saved earlier yields nothing once its screen
  // is gone.
  if (!id) return std::nullopt;
  for (const DisplayInfo& d : screens_.displays())
    if (screenID(d) == id) return d;
  return std::nullopt;
}

bool DesktopPetController::eventFilter(QObject* watched, QEvent* event) {
  // The panel's events are only observed, never consumed: every path hands them on to the base
  // class.
  if (watched != parentWindow_ || !isAttached_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  // The window manager raises the panel when it is clicked or activated, which would put
  // it over the paws: they are restacked around it again.
  case QEvent::MouseButtonPress:
  case QEvent::WindowActivate:
  case QEvent::Expose:
    scheduleAttachedPositionRefreshes();
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}

// Also serves to move the perch to another window or to repeat it on the same one. The order
// matters: the desktop state is saved before it is overwritten, and the pair is placed before it
// is shown.
void DesktopPetController::attachToQuickPaste(QWindow* parent,
                                              const std::optional<DisplayInfo>& screen) {
  if (!settings_.enabled || !parent) return;
  readPointerEveryFrame();
  transitionReveal_->stop();
  const std::optional<DisplayInfo> resolved = resolveScreen();
  const std::optional<DisplayInfo> target = screen ? liveScreen(screenID(*screen)) : std::nullopt;
  // With no screen to perch on, any perch is given up together with its saved placement, and the
  // desktop pet is shown if it should be.
  if (!resolved && !target) {
    releaseQuickPasteAttachment(true);
    showIfNeeded();
    return;
  }
  const bool wasAttached = isAttached_;
  if (parentWindow_ && parentWindow_ != parent) parentWindow_->removeEventFilter(this);
  // Read before currentScreenID_ is overwritten with the panel's screen below; the way back needs
  // the pet's own screen.
  const std::optional<QString> preAttachID =
      restingPlacementScreenID_ ? restingPlacementScreenID_ : currentScreenID_;
  // The panel's screen when it is still connected, else the pet's, else the first screen.
  std::optional<QString> current;
  for (const std::optional<QString>& id :
       {target ? screenID(*target) : std::nullopt, currentScreenID_,
        resolved ? screenID(*resolved) : std::nullopt})
    if (id && liveScreen(id)) {
      current = id;
      break;
    }
  currentScreenID_ = current ? current : (resolved ? screenID(*resolved) : std::nullopt);
  parentWindow_ = parent;
  if (!wasAttached) {
    // A perch on another window keeps what the first perch saved.
    placementBeforeAttach_ = restingPlacement_;
    panelOriginBeforeAttach_ = desktopFrame().topLeft();
    currentScreenIDBeforeAttach_ = preAttachID;
  }
  isAttached_ = true;
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  cancelEmojiReveal();
  redockTimer_->stop();
  cancelEntranceAnimation();
  pump_->setActive(DesktopPetFrameSource::RevealSlide, false);
  // Puts the duck machine back to its start and carries out the effect, so a peek or recovery left
  // from an earlier perch does not run into this one.
  applyDuckEffect(duck_.reset());
  if (window_->isVisible()) windows_.setInputRegion(window_->windowHandle(), QRegion());
  window_->hide();
  inputRegionApplied_ = false;
  // Qt does not install the same filter twice on an object, so attaching again to the same window
  // does not double the events.
  parent->installEventFilter(this);
  // Set before the windows appear, so that the pet is first seen at its arrival offset and not
  // already in its seat.
  revealOffset_.set(DesktopPetPerch::kArrivalOffset);
  positionAttachedPanels();
  scheduleAttachedPositionRefreshes();
  restoreAttachedPanelsRelativeToParent();
  animateAttachedPanelAppearance();
  refreshBehaviorState();
}

void DesktopPetController::refreshQuickPasteAttachment(QWindow* parent,
                                                       const std::optional<DisplayInfo>& screen) {
  if (!settings_.enabled || !parent) return;
  // A new or changed parent needs the full attachment. For the same one the pair is just shown,
  // placed and stacked again, and the arrival is not replayed.
  if (!isAttached_ || parentWindow_ != parent) {
    attachToQuickPaste(parent, screen);
    return;
  }
  if (const std::optional<DisplayInfo> live = screen ? liveScreen(screenID(*screen)) : std::nullopt)
    currentScreenID_ = screenID(*live);
  restoreAttachedPanelsRelativeToParent();
  positionAttachedPanels();
  scheduleAttachedPositionRefreshes();
}

void DesktopPetController::setQuickPasteAttachmentAnchorHeight(double height) {
  // Kept even without a perch, so that the next attachment starts with the right height.
  anchorHeight_ = height;
  if (parentWindow_ && isAttached_) scheduleAttachedPositionRefreshes();
}

void DesktopPetController::positionAttachedPanels() {
  if (!parentWindow_) return;
  const QRectF parent = parentFrame();
  const QSizeF attached = attachedWindow_->size();
  const QSizeF overlay = overlay_->size();
  const QRectF qt = screens_.primaryQtGeometry();
  const QRect attachedRect =
      ScreenSpace::toQt(
          QRectF(DesktopPetPerch::attachedOrigin(parent, attached, anchorHeight_), attached), qt)
          .toRect();
  // The paws are placed from the pet's size, not their own, which keeps the two windows lined up.
  const QRect overlayRect =
      ScreenSpace::toQt(
          QRectF(DesktopPetPerch::overlayOrigin(parent, attached, anchorHeight_), overlay), qt)
          .toRect();
  // Both rectangles are rounded to whole units first, so a repeated pass over an unmoved panel
  // changes nothing.
  if (attachedWindow_->geometry() != attachedRect) attachedWindow_->setGeometry(attachedRect);
  if (overlay_->geometry() != overlayRect) overlay_->setGeometry(overlayRect);
}

void DesktopPetController::restoreAttachedPanelsRelativeToParent() {
  if (!parentWindow_) return;
  for (QWidget* window :
       {static_cast<QWidget*>(attachedWindow_.get()), static_cast<QWidget*>(overlay_.get())}) {
    // A window already on screen skips the preparation, but still gets its shape, input region and
    // place in the stack below.
    if (window->isVisible()) continue;
    (void)window->winId();
    // winId() above forces the native window into being; without it windowHandle() could still be
    // null here. Preparation comes before show().
    windows_.prepareFloatingPanel(window->windowHandle(), true);
    window->show();
  }
  // Has to follow the loop, since it does nothing while the pet's window is hidden.
  refreshAttachedShapes();
  // The perched pet lets every click through; the paws take only their own.
  windows_.setInputRegion(attachedWindow_->windowHandle(), QRegion());
  windows_.setInputRegion(overlay_->windowHandle(), overlay_->pawRegion());
  // In the panel's layer: the pet just below it, the paws just above.
  windows_.restack(attachedWindow_->windowHandle(), parentWindow_, false);
  windows_.restack(overlay_->windowHandle(), parentWindow_, true);
}

void DesktopPetController::scheduleAttachedPositionRefreshes() {
  if (!parentWindow_ || !isAttached_) return;
  // A burst of panel events, as during a resize, replaces the pending passes instead of piling
  // them up.
  cancelAttachedPositionRefreshes();
  const QList<std::chrono::milliseconds>& delays = DesktopPetPerch::refreshDelays();
  for (qsizetype i = 0; i < delays.size(); ++i)
    attachedRefreshes_.append(clock_.createTimer(Timer::Mode::SingleShot, [this] {
      // The perch may have ended between the start of the timer and this pass.
      if (!parentWindow_ || !isAttached_) return;
      positionAttachedPanels();
      // While the pair is hidden for a transition its position is still kept up to date, but it is
      // not restacked.
      if (attachedWindow_->isVisible()) {
        windows_.restack(attachedWindow_->windowHandle(), parentWindow_, false);
        windows_.restack(overlay_->windowHandle(), parentWindow_, true);
      }
    }));
  // Started once the list is whole: a refresh due now may run inside start().
  const QList<std::shared_ptr<Timer>> refreshes = attachedRefreshes_;
  // Walks a copy: a pass that runs inside start() may lead to the member list being replaced, and
  // the copy keeps its timers alive meanwhile.
  for (qsizetype i = 0; i < refreshes.size(); ++i)
    refreshes[i]->start(delays[i]);
}

void DesktopPetController::cancelAttachedPositionRefreshes() {
  // Stopped one by one, because clearing the list does not end a timer that someone else still
  // shares.
  for (const std::shared_ptr<Timer>& refresh : attachedRefreshes_)
    refresh->stop();
  attachedRefreshes_.clear();
}

void DesktopPetController::animateAttachedPanelAppearance() {
  // Up from 24 points down to 8 points above its seat, then settled.
  arrivalSettle_->stop();
  // A settle left over from an earlier arrival was stopped above, so it cannot cut into this one.
  arrivalRise_->start(500ms);
}

void DesktopPetController::refreshAttachedShapes() {
  if (!attachedWindow_->isVisible()) return;
  const bool compositing = windows_.isCompositing();
  attachedWindow_->refreshShape(compositing);
  overlay_->setCompositing(compositing);
}

// One tick of the offset animations. The window is marked changed before the check, so the tick
// that finds both offsets at rest still has the final position drawn, and then stops the timer.
void DesktopPetController::runOffsetAnimations() {
  attachedWindow_->markChanged();
  refreshAttachedShapes();
  const auto now = clock_.monotonic();
  if (!revealOffset_.isRunningAt(now) && !duckOffset_.isRunningAt(now)) offsetTick_->stop();
}

void DesktopPetController::hideAttachedQuickPastePetDuringPanelTransition(
    std::chrono::milliseconds duration, double anchorHeight) {
  // Stored before the guard, so the new height counts even if the pet is not perched now.
  anchorHeight_ = anchorHeight;
  transitionReveal_->stop();
  if (!parentWindow_ || !isAttached_) return;
  attachedWindow_->hide();
  overlay_->hide();
  cancelAttachedPositionRefreshes();
  transitionAnchorHeight_ = anchorHeight;
  // A negative duration is taken as 0. The perch itself stays in place; just its windows are
  // hidden until the reveal.
  transitionReveal_->start(std::max(duration, 0ms));
}

// Unlike the transition above, this arms no reveal. The pet stays attached but out of sight, and
// the later detach still finds isAttached_ set and the saved placement intact.
void DesktopPetController::hideAttachedQuickPastePetForDeferredDetach() {
  transitionReveal_->stop();
  if (!isAttached_) return;
  attachedWindow_->hide();
  overlay_->hide();
  cancelAttachedPositionRefreshes();
}

void DesktopPetController::releaseQuickPasteAttachment(bool clearSavedPlacement) {
  // The filter comes off first, while the pointer to the panel is still there.
  if (parentWindow_) parentWindow_->removeEventFilter(this);
  cancelAttachedPositionRefreshes();
  transitionReveal_->stop();
  arrivalRise_->stop();
  arrivalSettle_->stop();
  parentWindow_ = nullptr;
  isAttached_ = false;
  revealOffset_.set(0);
  duckOffset_.set(0);
  // A detach passes false because it still needs the saved placement; a perch given up for good
  // passes true.
  if (clearSavedPlacement) {
    placementBeforeAttach_.reset();
    panelOriginBeforeAttach_.reset();
    currentScreenIDBeforeAttach_.reset();
  }
  applyDuckEffect(duck_.reset());
  attachedWindow_->hide();
  overlay_->hide();
}

void DesktopPetController::detachFromQuickPaste() {
  if (!isAttached_ && !parentWindow_ && !attachedWindow_->isVisible()) return;
  // Copied out first, so the way back does not depend on what the calls below do to the members.
  const std::optional<QString> savedID = currentScreenIDBeforeAttach_;
  const std::optional<DesktopPetPlacement> saved = placementBeforeAttach_;
  const std::optional<QPointF> savedOrigin = panelOriginBeforeAttach_;
  releaseQuickPasteAttachment(false);
  currentScreenIDBeforeAttach_.reset();
  const std::optional<DisplayInfo> screen = resolveScreen();
  // The exact way back needs a complete save and the same screen. If the pet was saved on one
  // screen and another is resolved now, its old origin would mean nothing there.
  if (!screen || !saved || !savedOrigin || savedID != screenID(*screen)) {
    // Where it was before the perch, normalised for the first screen, else that screen's
    // stored placement, else the corner.
    if (screen) showOnScreen(*screen, placementBeforeAttach_);
    placementBeforeAttach_.reset();
    panelOriginBeforeAttach_.reset();
    refreshBehaviorState();
    return;
  }
  restingPlacement_ = saved;
  restingPlacementScreenID_ = currentScreenID_ = screenID(*screen);
  placementBeforeAttach_.reset();
  panelOriginBeforeAttach_.reset();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  cancelEmojiReveal();
  refreshBehaviorState();
  const auto in = insets();
  // An undocked pet returns to its exact old origin just when that is still on the screen, whose
  // frame may have changed meanwhile; otherwise its resting placement decides.
  if (docked() || DesktopPetPerch::originStillOnScreen(QRectF(*savedOrigin, panelSize()),
                                                       screen->frame, in.left, in.top)) {
    setOrigin(*savedOrigin, false);
    normalizeHiddenDesktopPlacementIfNeeded(screen);
  } else {
    applyRestingPlacement(false);
  }
  if (settings_.enabled && !isAttached_) showDesktopWindow();
  refreshBehaviorState();
}

void DesktopPetController::suppressAttachedDuckingUntilMouseExit() {
  if (!isAttached_) return;
  applyDuckEffect(duck_.suppressUntilExit());
}

std::optional<QRectF> DesktopPetController::attachedVisibleHoverRect() const {
  if (!parentWindow_) return std::nullopt;
  return DesktopPetPerch::visibleHoverRect(attachedFrame(), parentFrame());
}

void DesktopPetController::driveDucking(QPointF pointer) {
  const std::optional<QRectF> visible =
      settings_.enabled && isAttached_ && attachedWindow_->isVisible() ? attachedVisibleHoverRect()
                                                                       : std::nullopt;
  if (!visible) {
    // Without a visible pet the reset is done only if there is something to undo, so pointer
    // readings do not repeat it for nothing.
    if (duck_.state() != DesktopPetDuckMachine::State::Exposed ||
        std::abs(duckOffset_.target()) > 0.001)
      applyDuckEffect(duck_.reset());
    return;
  }
  // The machine is given the offset the pet is heading for, not its value in mid-movement, so a
  // running animation is not mistaken for a new position.
  applyDuckEffect(
      duck_.pointer(visible->contains(pointer), visible->height(), duckOffset_.target()));
}

// The steps run in this order so that one effect can cancel the old timers and start new ones:
// cancelling last would stop the peek or recovery just asked for.
void DesktopPetController::applyDuckEffect(const DesktopPetDuckMachine::Effect& effect) {
  if (effect.cancelPending) {
    duckPeek_->stop();
    duckRecover_->stop();
  }
  // An offset within 0.001 of zero counts as zero and costs no redraw.
  if (effect.snapToZero && std::abs(duckOffset_.valueAt(clock_.monotonic())) > 0.001) {
    duckOffset_.set(0);
    attachedWindow_->markChanged();
    refreshAttachedShapes();
  }
  if (effect.move) {
    duckOffset_.animateTo(effect.move->to, effect.move->duration, clock_.monotonic());
    // The animation has no timer of its own. This tick, about 60 times a second, gets it drawn
    // until runOffsetAnimations() stops it.
    offsetTick_->start(16ms);
  }
  if (effect.peekIn) duckPeek_->start(*effect.peekIn);
  if (effect.recoverIn) duckRecover_->start(*effect.recoverIn);
}

} // namespace olvu
