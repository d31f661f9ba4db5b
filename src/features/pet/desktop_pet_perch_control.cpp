/*
 * Keeps two windows, the pet and its paws, aligned with the QuickPaste panel and stacked around
 * it. Attaching records the panel, places and shows both windows and starts the arrival; from then
 * on the panel's events schedule short bursts of re-alignment. Two offsets, one for arriving and
 * one for ducking, share a single frame timer. Pointer reads feed the duck machine, whose effects
 * are turned into animations and timers here. Releasing undoes all of this, so the timer callbacks
 * test that the pet is still attached before acting.
 */
#include "features/pet/desktop_pet_perch_control.h"

#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_perch_overlay_window.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"
#include "ui/floating_panel.h"
#include "ui/window_role.h"

#include <QEvent>
#include <QWindow>

#include <cmath>

// The desktop pet perched on the QuickPaste panel, and ducking behind it.
namespace olvu {

namespace {
using namespace std::chrono_literals;
// Both curves do most of their work early: at 29 % of its time kRise has covered about 84 % of the
// way, and at 28 % kSettle has covered about half.
constexpr DesktopPetOffsetAnimation::Curve kRise{0.2, 0.9, 0.25, 1.0};
constexpr DesktopPetOffsetAnimation::Curve kSettle{0.2, 0.0, 0.2, 1.0};
// The perched pet's sink and rise are drawn every display frame.
constexpr std::chrono::milliseconds kOffsetTick{16};
} // namespace

DesktopPetPerchControl::DesktopPetPerchControl(DesktopPetController& pet) : pet_(pet) {
  Clock& clock = pet_.clock();
  // The perched pet takes no input of its own; its paws only step aside.
  attachedWindow_ = std::make_unique<DesktopPetWindow>(
      clock, [this] { return pet_.viewModel(DesktopPetInteractionMode::AttachedDecorative); },
      DesktopPetPointerHandlers{});
  attachedWindow_->setWindowTitle(QStringLiteral("Olvu Pet Perched"));
  // Made on the first summons and in no taskbar: the app icon's smallest size is enough (the
  // pet's own window keeps the whole icon: Olvu's own items show the icon read from it).
  FloatingPanel::useSmallestAppIcon(*attachedWindow_);
  // Both count as the QuickPaste panel's own when it tests for outside clicks.
  WindowRole::set(*attachedWindow_, WindowRole::kPanelAttachment);
  // A starting size only; refreshSize() fits both windows to the current frame and scale.
  attachedWindow_->resize(120, 120);
  attachedWindow_->putFramesThrough(&pet_.windowSystem());
  overlay_ = std::make_unique<DesktopPetPerchOverlayWindow>(clock, [this] {
    const DesktopPetSpriteFrame frame =
        pet_.currentFrame(DesktopPetInteractionMode::AttachedDecorative);
    return DesktopPetPawsModel{DesktopPetGeometry::pixelSize(pet_.settings().scale), frame.width,
                               pet_.settings().appearance};
  });
  FloatingPanel::useSmallestAppIcon(*overlay_);
  overlay_->resize(DesktopPetGeometry::perchOverlaySize(120).toSize());
  WindowRole::set(*overlay_, WindowRole::kPanelAttachment);
  attachedWindow_->installEventFilter(this);
  overlay_->installEventFilter(this);
  // Ends the wait begun by hideAttachedQuickPastePetDuringPanelTransition(). The height given
  // there wins over one set in the meantime, and the windows are positioned before they are shown,
  // so they do not appear at the old row height.
  transitionReveal_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (!parentWindow_ || !isAttached_) return;
    anchorHeight_ = transitionAnchorHeight_;
    revealOffset_.set(0);
    positionAttachedPanels();
    scheduleAttachedPositionRefreshes();
    if (pet_.settings().enabled && isAttached_) restoreAttachedPanelsRelativeToParent();
  });
  offsetTick_ = clock.createTimer(Timer::Mode::Repeating, [this] { runOffsetAnimations(); });
  // The settle timer runs as long as the rise, 180 ms, so the second move begins when the first
  // has arrived at -8. Offsets count downwards, which makes -8 a small overshoot above the seat.
  arrivalRise_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (!parentWindow_ || !isAttached_) return;
    revealOffset_.animateTo(-8, std::chrono::milliseconds(180), pet_.clock().monotonic(), kRise);
    offsetTick_->start(kOffsetTick);
    arrivalSettle_->start(std::chrono::milliseconds(180));
  });
  arrivalSettle_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (!parentWindow_ || !isAttached_) return;
    revealOffset_.animateTo(0, std::chrono::milliseconds(120), pet_.clock().monotonic(), kSettle);
    offsetTick_->start(kOffsetTick);
  });
  // The machine ignores a delay that no longer fits its state, so a late call here or in the
  // recover timer changes nothing.
  duckPeek_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (isAttached_) applyDuckEffect(duck_.peekDue());
  });
  duckRecover_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (isAttached_) applyDuckEffect(duck_.recoverDue());
  });
}

DesktopPetPerchControl::~DesktopPetPerchControl() {
  // Hiding on their way out, the windows would report to a control half gone.
  attachedWindow_->removeEventFilter(this);
  overlay_->removeEventFilter(this);
}

DesktopPetWindow* DesktopPetPerchControl::attachedWindow() const {
  return attachedWindow_.get();
}

DesktopPetPerchOverlayWindow* DesktopPetPerchControl::perchOverlayWindow() const {
  return overlay_.get();
}

QRectF DesktopPetPerchControl::attachedFrame() const {
  return ScreenSpace::fromQt(QRectF(attachedWindow_->geometry()),
                             pet_.screens().primaryQtGeometry());
}

QRectF DesktopPetPerchControl::perchOverlayFrame() const {
  return ScreenSpace::fromQt(QRectF(overlay_->geometry()), pet_.screens().primaryQtGeometry());
}

double DesktopPetPerchControl::attachedRevealOffset() const {
  return revealOffset_.valueAt(pet_.clock().monotonic());
}

double DesktopPetPerchControl::attachedDuckOffset() const {
  return duckOffset_.valueAt(pet_.clock().monotonic());
}

QRectF DesktopPetPerchControl::parentFrame() const {
  if (!parentWindow_) return {};
  return ScreenSpace::fromQt(QRectF(parentWindow_->frameGeometry()),
                             pet_.screens().primaryQtGeometry());
}

// A hidden window is reported as an empty rectangle, so hiding or showing one changes the result
// even when its geometry stays the same.
DesktopPetPerchControl::PointerGround DesktopPetPerchControl::pointerGround() const {
  return {attachedWindow_->isVisible() ? attachedWindow_->geometry() : QRect(),
          overlay_->isVisible() ? overlay_->geometry() : QRect(), parentFrame()};
}

bool DesktopPetPerchControl::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool moves = type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show;
  // What the pointer is judged against moved: a still pointer is read again.
  if (moves &&
      (watched == parentWindow_ || watched == attachedWindow_.get() || watched == overlay_.get()))
    pet_.liveliness().readPointerEveryFrame();
  // Events of the pet's own two windows stop here. Only the panel's may schedule re-alignments,
  // otherwise each re-alignment that moves a window could call for the next.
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

void DesktopPetPerchControl::attachToQuickPaste(QWindow* parent,
                                                const std::optional<DisplayInfo>& screen) {
  if (!pet_.settings().enabled || !parent) return;
  pet_.liveliness().readPointerEveryFrame();
  transitionReveal_->stop();
  DesktopPetPlacementControl& placement = pet_.placement();
  // The second argument is true only when the pet was not perched yet, so this has to run before
  // isAttached_ is set below. When the perch is refused, the pet is released, its earlier desktop
  // place is forgotten and it is shown on the desktop if needed.
  if (!placement.enterPerch(screen, !isAttached_)) {
    release(true);
    placement.showIfNeeded();
    return;
  }
  // When the pet changes panels, the old one must stop reporting, since only the current panel's
  // events count.
  if (parentWindow_ && parentWindow_ != parent) parentWindow_->removeEventFilter(this);
  parentWindow_ = parent;
  isAttached_ = true;
  placement.endHover();
  placement.stopRedock();
  pet_.portals().cancelEntranceAnimation();
  pet_.portals().framePump().setActive(DesktopPetFrameSource::RevealSlide, false);
  applyDuckEffect(duck_.reset());
  pet_.hideDesktopWindow();
  // Attaching again to the same panel is harmless: Qt does not call a filter twice for being
  // installed twice.
  parent->installEventFilter(this);
  // Set before the windows are shown, so the pet starts low instead of at its seat.
  revealOffset_.set(DesktopPetPerch::kArrivalOffset);
  positionAttachedPanels();
  scheduleAttachedPositionRefreshes();
  restoreAttachedPanelsRelativeToParent();
  animateAttachedPanelAppearance();
  pet_.refreshBehaviorState();
}

void DesktopPetPerchControl::refreshQuickPasteAttachment(QWindow* parent,
                                                         const std::optional<DisplayInfo>& screen) {
  if (!pet_.settings().enabled || !parent) return;
  // A new or different panel gets the full arrival. The same panel is only realigned and
  // restacked, with no second rise.
  if (!isAttached_ || parentWindow_ != parent) {
    attachToQuickPaste(parent, screen);
    return;
  }
  pet_.placement().followPanelScreen(screen);
  restoreAttachedPanelsRelativeToParent();
  positionAttachedPanels();
  scheduleAttachedPositionRefreshes();
}

void DesktopPetPerchControl::setQuickPasteAttachmentAnchorHeight(double height) {
  anchorHeight_ = height;
  if (parentWindow_ && isAttached_) scheduleAttachedPositionRefreshes();
}

// Works out both rectangles in Olvu's space and converts them to Qt's at the end. Geometry is set
// only where the rounded rectangle differs, so the repeated refreshes cost nothing while the panel
// stands still.
void DesktopPetPerchControl::positionAttachedPanels() {
  if (!parentWindow_) return;
  const QRectF parent = parentFrame();
  const QSizeF attached = attachedWindow_->size();
  const QSizeF overlay = overlay_->size();
  const QRectF qt = pet_.screens().primaryQtGeometry();
  const QRect attachedRect =
      ScreenSpace::toQt(
          QRectF(DesktopPetPerch::attachedOrigin(parent, attached, anchorHeight_), attached), qt)
          .toRect();
  const QRect overlayRect =
      ScreenSpace::toQt(
          QRectF(DesktopPetPerch::overlayOrigin(parent, attached, anchorHeight_), overlay), qt)
          .toRect();
  if (attachedWindow_->geometry() != attachedRect) attachedWindow_->setGeometry(attachedRect);
  if (overlay_->geometry() != overlayRect) overlay_->setGeometry(overlayRect);
}

void DesktopPetPerchControl::restoreAttachedPanelsRelativeToParent() {
  if (!parentWindow_) return;
  for (QWidget* window :
       {static_cast<QWidget*>(attachedWindow_.get()), static_cast<QWidget*>(overlay_.get())}) {
    if (window->isVisible()) continue;
    (void)window->winId();
    // The winId() call has created the native window, so windowHandle() is valid here, and the
    // window is prepared before it is first shown.
    pet_.windowSystem().prepareFloatingPanel(window->windowHandle(), true);
    window->show();
  }
  // Has to follow show(), because the shapes are not refreshed while the perched window is hidden.
  refreshAttachedShapes();
  // The perched pet lets every click through; the paws take only their own.
  pet_.windowSystem().setInputRegion(attachedWindow_->windowHandle(), QRegion());
  pet_.windowSystem().setInputRegion(overlay_->windowHandle(), overlay_->pawRegion());
  // In the panel's layer: the pet just below it, the paws just above.
  pet_.windowSystem().restack(attachedWindow_->windowHandle(), parentWindow_, false);
  pet_.windowSystem().restack(overlay_->windowHandle(), parentWindow_, true);
}

void DesktopPetPerchControl::scheduleAttachedPositionRefreshes() {
  if (!parentWindow_ || !isAttached_) return;
  // Each call replaces the pending burst, so during a drag the later refreshes keep moving back
  // and the full series, up to 260 ms, runs after the last event.
  cancelAttachedPositionRefreshes();
  const QList<std::chrono::milliseconds>& delays = DesktopPetPerch::refreshDelays();
  for (qsizetype i = 0; i < delays.size(); ++i)
    attachedRefreshes_.append(pet_.clock().createTimer(Timer::Mode::SingleShot, [this] {
      if (!parentWindow_ || !isAttached_) return;
      positionAttachedPanels();
      // During a panel transition the windows are hidden; they may be positioned then, but are not
      // restacked.
      if (attachedWindow_->isVisible()) {
        pet_.windowSystem().restack(attachedWindow_->windowHandle(), parentWindow_, false);
        pet_.windowSystem().restack(overlay_->windowHandle(), parentWindow_, true);
      }
    }));
  // Started once the list is whole: a refresh due now may run inside start().
  const QList<std::shared_ptr<Timer>> refreshes = attachedRefreshes_;
  // Iterating over the copy keeps the timers alive and the indices valid even if a refresh that
  // runs inside start() empties attachedRefreshes_.
  for (qsizetype i = 0; i < refreshes.size(); ++i)
    refreshes[i]->start(delays[i]);
}

void DesktopPetPerchControl::cancelAttachedPositionRefreshes() {
  for (const std::shared_ptr<Timer>& refresh : attachedRefreshes_)
    refresh->stop();
  attachedRefreshes_.clear();
}

void DesktopPetPerchControl::animateAttachedPanelAppearance() {
  // Up from 24 points down to 8 points above its seat, then settled.
  arrivalSettle_->stop();
  // The pet waits low for 500 ms, rises for 180 ms and settles for 120 ms, 800 ms in all. A settle
  // left from an earlier arrival, stopped above, would otherwise cut into this wait.
  arrivalRise_->start(500ms);
}

void DesktopPetPerchControl::refreshAttachedShapes() {
  if (!attachedWindow_->isVisible()) return;
  const bool compositing = pet_.windowSystem().isCompositing();
  attachedWindow_->refreshShape(compositing);
  overlay_->setCompositing(compositing);
}

void DesktopPetPerchControl::runOffsetAnimations() {
  attachedWindow_->markChanged();
  refreshAttachedShapes();
  const auto now = pet_.clock().monotonic();
  // Tested after the window was marked changed, so the tick that finds both animations over still
  // draws their final values. One offset ending does not stop the timer while the other still
  // moves.
  if (!revealOffset_.isRunningAt(now) && !duckOffset_.isRunningAt(now)) offsetTick_->stop();
}

void DesktopPetPerchControl::hideAttachedQuickPastePetDuringPanelTransition(
    std::chrono::milliseconds duration, double anchorHeight) {
  // Stored even when nothing is perched, so the next perch uses the new height.
  anchorHeight_ = anchorHeight;
  transitionReveal_->stop();
  if (!parentWindow_ || !isAttached_) return;
  attachedWindow_->hide();
  overlay_->hide();
  cancelAttachedPositionRefreshes();
  transitionAnchorHeight_ = anchorHeight;
  // The pet stays attached while hidden; this timer brings it back. A negative duration counts as
  // zero.
  transitionReveal_->start(std::max(duration, 0ms));
}

// Unlike the transition above, this starts no timer: the windows stay hidden until the pet is
// detached or the attachment is refreshed.
void DesktopPetPerchControl::hideAttachedQuickPastePetForDeferredDetach() {
  transitionReveal_->stop();
  if (!isAttached_) return;
  attachedWindow_->hide();
  overlay_->hide();
  cancelAttachedPositionRefreshes();
}

void DesktopPetPerchControl::release(bool forgetsDesktopPlace) {
  if (parentWindow_) parentWindow_->removeEventFilter(this);
  cancelAttachedPositionRefreshes();
  transitionReveal_->stop();
  arrivalRise_->stop();
  arrivalSettle_->stop();
  parentWindow_ = nullptr;
  isAttached_ = false;
  // Setting an offset also ends its animation, so a frame timer still running stops itself on its
  // next tick.
  revealOffset_.set(0);
  duckOffset_.set(0);
  if (forgetsDesktopPlace) pet_.placement().forgetPlaceBeforePerch();
  // With the duck offset already at zero, the reset only stops the peek and recover timers and
  // returns the machine to Exposed; no redraw follows.
  applyDuckEffect(duck_.reset());
  attachedWindow_->hide();
  overlay_->hide();
}

void DesktopPetPerchControl::detachFromQuickPaste() {
  // Any one leftover, be it the flag, the panel or a visible window, is enough to go through the
  // release.
  if (!isAttached_ && !parentWindow_ && !attachedWindow_->isVisible()) return;
  // The place from before the perch is kept, because returnFromPerch() comes next.
  release(false);
  pet_.placement().returnFromPerch();
}

void DesktopPetPerchControl::refreshSize() {
  // The perched pet's window keeps its top edge; the paws' window its bottom, on the anchor
  // line, only ever as high as the paws.
  const QSizeF attached = DesktopPetGeometry::panelSize(
      pet_.currentFrame(DesktopPetInteractionMode::AttachedDecorative), pet_.settings().scale);
  // The half-point tolerance keeps a fractional panel size from resizing the window over rounding
  // alone.
  const QRect a = attachedWindow_->geometry();
  if (std::abs(a.width() - attached.width()) > 0.5 ||
      std::abs(a.height() - attached.height()) > 0.5)
    attachedWindow_->setGeometry(QRect(a.topLeft(), attached.toSize()));
  const QSize overlay = DesktopPetGeometry::perchOverlaySize(attached.width()).toSize();
  const QRect o = overlay_->geometry();
  // QRect::bottom() is one less than top plus height, hence the + 1. A window at top 100 with
  // height 40 ends at 140; shrunk to 30 it gets top 110 and still ends at 140.
  if (o.size() != overlay)
    overlay_->setGeometry(QRect(QPoint(o.left(), o.bottom() + 1 - overlay.height()), overlay));
  // The pet's seat depends on its width and height, so a new size needs a new alignment with the
  // panel.
  if (parentWindow_ && isAttached_) scheduleAttachedPositionRefreshes();
}

void DesktopPetPerchControl::redraw() {
  if (!attachedWindow_->isVisible()) return;
  attachedWindow_->markChanged();
  overlay_->update();
  // The perched pet's outline changes with its frames (the blink, the lock wink).
  refreshAttachedShapes();
}

void DesktopPetPerchControl::suppressAttachedDuckingUntilMouseExit() {
  if (!isAttached_) return;
  applyDuckEffect(duck_.suppressUntilExit());
}

std::optional<QRectF> DesktopPetPerchControl::attachedVisibleHoverRect() const {
  if (!parentWindow_) return std::nullopt;
  return DesktopPetPerch::visibleHoverRect(attachedFrame(), parentFrame());
}

// Ducking is judged in Olvu's space, while the paws get the pointer relative to their own window,
// or nothing while that window is hidden.
void DesktopPetPerchControl::handlePointer(QPointF qtPointer) {
  driveDucking(ScreenSpace::fromQt(qtPointer, pet_.screens().primaryQtGeometry()));
  overlay_->trackPointer(overlay_->isVisible() ? std::optional(qtPointer - overlay_->pos())
                                               : std::nullopt);
}

void DesktopPetPerchControl::resetDucking() {
  applyDuckEffect(duck_.reset());
}

void DesktopPetPerchControl::driveDucking(QPointF pointer) {
  const std::optional<QRectF> visible =
      pet_.settings().enabled && isAttached_ && attachedWindow_->isVisible()
          ? attachedVisibleHoverRect()
          : std::nullopt;
  // With no visible part to hover, a ducked or offset pet is put back once; later ticks find it at
  // rest and do nothing.
  if (!visible) {
    if (duck_.state() != DesktopPetDuckMachine::State::Exposed ||
        std::abs(duckOffset_.target()) > 0.001)
      applyDuckEffect(duck_.reset());
    return;
  }
  // The duck offset's target is passed, not its current value. Otherwise a duck still on its way
  // down would look unfinished to the machine and start over with every read.
  applyDuckEffect(
      duck_.pointer(visible->contains(pointer), visible->height(), duckOffset_.target()));
}

void DesktopPetPerchControl::applyDuckEffect(const DesktopPetDuckMachine::Effect& effect) {
  // Cancelling comes before starting, because one effect can ask for both: when the pointer
  // leaves, the old delays are dropped and a new peek is timed.
  if (effect.cancelPending) {
    duckPeek_->stop();
    duckRecover_->stop();
  }
  // Skipped when the offset is already zero, so the repeated resets of a suppressed pet cause no
  // redraws.
  if (effect.snapToZero && std::abs(duckOffset_.valueAt(pet_.clock().monotonic())) > 0.001) {
    duckOffset_.set(0);
    attachedWindow_->markChanged();
    refreshAttachedShapes();
  }
  if (effect.move) {
    // Starts from the offset shown now, so a duck that interrupts a peek or a recovery continues
    // without a jump.
    duckOffset_.animateTo(effect.move->to, effect.move->duration, pet_.clock().monotonic());
    offsetTick_->start(kOffsetTick);
  }
  if (effect.peekIn) duckPeek_->start(*effect.peekIn);
  if (effect.recoverIn) duckRecover_->start(*effect.recoverIn);
}

} // namespace olvu
