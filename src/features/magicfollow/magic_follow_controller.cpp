/*
 * Runs a dot that follows the pointer, expands into a paste button after a dwell, and disappears
 * when its lifetime is used up. A repeating tick reads the pointer and either moves the dot, times
 * the dwell or collapses the button. When nothing changes, the ticks stop until the motion monitor
 * reports movement. A separate countdown pauses while the button is hovered, with the time used so
 * far banked. Every ending goes through one method that clears the state and keeps the window for
 * the next dot.
 */
#include "features/magicfollow/magic_follow_controller.h"

#include "features/magicfollow/magic_follow_button_view.h"
#include "platform/global_pointer_monitor.h"
#include "platform/panel_window_system.h"
#include "platform/screens.h"
#include "ui/floating_panel.h"

#include <QLayout>
#include <QPainterPath>

namespace olvu {

namespace {

double seconds(std::chrono::milliseconds ms) {
  return double(ms.count()) / 1000.0;
}

} // namespace

MagicFollowController::MagicFollowController(Screens& screens, PanelWindowSystem& windows,
                                             Clock& clock,
                                             std::function<QString(const QString&)> localized,
                                             QObject* parent)
    : QObject(parent), screens_(screens), windows_(windows), clock_(clock),
      localized_(std::move(localized)) {}

MagicFollowController::~MagicFollowController() {
  // Ending the dot moves its window into spare_, so the delete that follows covers it whether or
  // not a dot was up.
  hide(QStringLiteral("controller-gone"));
  delete spare_.data();
}

MagicFollowButtonView* MagicFollowController::view() const {
  return panel_ ? panel_->findChild<MagicFollowButtonView*>() : nullptr;
}

QPointF MagicFollowController::pointer() const {
  return ScreenSpace::fromQt(windows_.latestPointerPosition(), screens_.primaryQtGeometry());
}

QPointF MagicFollowController::pointerNow() const {
  return ScreenSpace::fromQt(windows_.pointerPosition(), screens_.primaryQtGeometry());
}

QRectF MagicFollowController::visibleFrame(const QPointF& point) const {
  return MagicFollowPolicy::visibleFrameAt(screens_.displays(), point);
}

// The time used up so far: the banked part plus the running segment. With 3 s banked and a segment
// begun 2 s ago it is 5; during a hover no segment runs and the total stands still.
double MagicFollowController::activeTime() const {
  double total = accumulated_;
  if (countdownStartedAt_)
    total += std::max(0.0, seconds(clock_.monotonic() - *countdownStartedAt_));
  return total;
}

void MagicFollowController::show(MagicFollowDuration duration, std::function<void()> onPaste) {
  // A copy while a dot is up brings the new one up in the window as it stands: taking it down
  // and up again on every copy showed the same and cost a map with its exposure and paint.
  const bool windowShown = panel_ && panel_->isVisible();
  // Ending the old dot hands its window to spare_, where it is picked up again below. The
  // visibility had to be read before, since this clears panel_.
  endDot(windowShown);
  hasTriggeredPaste_ = false;
  duration_ = duration;
  const QPointF at = pointerNow();
  const QRectF visible = visibleFrame(at);
  const QString key = QStringLiteral("粘贴");
  const QString title = localized_ ? localized_(key) : key;
  size_ = MagicFollowPolicy::pasteButtonSize(title);
  origin_ = MagicFollowPolicy::initialOrigin(at, visible, size_);
  lastPointer_ = at;
  QWidget* panel = spare_
                       ? spare_.data()
                       : FloatingPanel::createPointerToolWindow(QStringLiteral("Olvu Follow Dot"));
  spare_.clear();
  // The last dot's view, hidden and on its way out.
  for (MagicFollowButtonView* old : panel->findChildren<MagicFollowButtonView*>())
    old->setParent(nullptr);
  // A new view for each dot starts collapsed and with its single press unused. The old ones were
  // detached above so that view() finds this one.
  auto* view = new MagicFollowButtonView(title, size_, panel);
  panel->layout()->addWidget(view);
  QPointer<MagicFollowController> self(this);
  view->onPrimaryMouseDown = [self, onPaste = std::move(onPaste)] {
    if (!self || self->hasTriggeredPaste_) return;
    self->hasTriggeredPaste_ = true;
    // The dot goes before the paste runs. Its view is only marked for later deletion, so this
    // callback and the onPaste it holds outlive the call.
    self->hide(QStringLiteral("paste"));
    if (onPaste) onPaste();
  };
  view->onPasteButtonHoverChanged = [self](bool hovered) {
    if (self) self->setPasteButtonHovered(hovered);
  };
  panel_ = panel;
  placePanel();
  // A window that is still on screen was prepared when it was first shown.
  if (!windowShown) {
    (void)panel->winId();
    windows_.prepareFloatingPanel(panel->windowHandle(), true);
  }
  applyShape();
  view->show();
  panel->show();
  panel->raise();
  tracking_ = clock_.createTimer(Timer::Mode::Repeating, [self] {
    if (self) self->handleTrackingTick();
  });
  tracking_->start(kTick);
  // Comes last because it ends the dot at once if no time remains.
  beginExpirationCountdown();
}

// Without a compositor the window is cut to what it paints (the dot, or the capsule once
// expanded): the rest would show black.
void MagicFollowController::applyShape() {
  if (!panel_) return;
  QPainterPath shape;
  const double h = size_.height();
  // The ellipse runs from -1 to 10 and is centred at 4.5, like the 9-wide dot, which leaves 1
  // around it for the outline.
  if (pasteButtonVisible_)
    shape.addRoundedRect(QRectF(QPointF(0, 0), size_), h / 2, h / 2);
  else
    shape.addEllipse(QRectF(-1, h / 2 - 5.5, 11, 11));
  FloatingPanel::applyShapeMask(*panel_, windows_, shape);
}

void MagicFollowController::placePanel() {
  if (!panel_ || !origin_) return;
  const QRectF frame(*origin_, size_);
  panel_->setGeometry(ScreenSpace::toQt(frame, screens_.primaryQtGeometry()).toRect());
}

void MagicFollowController::setMotionSource(GlobalPointerMonitor* monitor) {
  // Must run before motion_ changes, so that the hold is released on the monitor that granted it.
  stopWaitingForMotion();
  if (motion_) disconnect(motion_, nullptr, this, nullptr);
  motion_ = monitor;
  if (monitor)
    connect(monitor, &GlobalPointerMonitor::pointerMoved, this,
            &MagicFollowController::wakeOnMotion);
}

void MagicFollowController::sleepUntilMotion() {
  if (!motion_ || !tracking_ || waitingForMotion_) return;
  // If the monitor cannot report motion, the ticks go on; stopping them would leave the dot with
  // nothing to wake it.
  if (!motion_->holdMotionReporting()) return;
  waitingForMotion_ = true;
  tracking_->stop();
}

void MagicFollowController::wakeOnMotion() {
  if (!waitingForMotion_) return;
  // Clears the flag and releases the hold first, so further motion signals return early while the
  // ticks run.
  stopWaitingForMotion();
  if (tracking_) tracking_->start(kTick);
}

void MagicFollowController::stopWaitingForMotion() {
  // The flag pairs each granted hold with exactly one release, however often this is called.
  if (!waitingForMotion_) return;
  waitingForMotion_ = false;
  if (motion_) motion_->releaseMotionReporting();
}

void MagicFollowController::hide(const QString&) {
  endDot(false);
}

// Returns the controller to its state without a dot, and may be called when there is none. With
// keepWindowShown the window stays on screen so that show can put a new view into it.
void MagicFollowController::endDot(bool keepWindowShown) {
  stopWaitingForMotion();
  tracking_.reset();
  expiration_.reset();
  expirationReference_.reset();
  if (QWidget* panel = panel_.data()) {
    panel_.clear();
    if (!keepWindowShown) panel->hide();
    // The click that hid it may still be on its way through the view: the view goes later,
    // the window stays for the next dot.
    for (MagicFollowButtonView* view : panel->findChildren<MagicFollowButtonView*>()) {
      view->hide();
      view->deleteLater();
    }
    spare_ = panel;
  }
  origin_.reset();
  lastPointer_.reset();
  duration_.reset();
  accumulated_ = 0;
  countdownStartedAt_.reset();
  pasteButtonVisible_ = false;
  pointerOverPasteButton_ = false;
  hoverStartedAt_.reset();
}

void MagicFollowController::handleTrackingTick() {
  // Expiry is checked on each tick as well as by its own timer; the timer is what ends a dot whose
  // ticks are asleep. Ending the dot clears origin_, so the tick must stop here.
  if (hideIfExpired(std::nullopt) || !origin_) return;
  const QPointF at = pointer();
  const bool pointerStill = lastPointer_ == at;
  lastPointer_ = at;
  const std::chrono::milliseconds now = clock_.monotonic();
  const double d = MagicFollowPolicy::distanceToDot(*origin_, at);
  // Collapsing has its own distance limit. After it the tick does not return, so the dot starts to
  // follow again at once.
  if (pasteButtonVisible_ && d > MagicFollowPolicy::kKeepExpandedDistance)
    setPasteButtonVisible(false);
  // An expanded button never moves.
  if (pasteButtonVisible_) {
    // With the pointer still, the button stays as it is until motion or expiry, and neither needs
    // the ticks.
    if (pointerStill) sleepUntilMotion();
    return;
  }
  // A dwell under way is timed by the ticks.
  if (d <= MagicFollowPolicy::kExpandDistance) {
    // The dwell starts with the first tick in range and goes on while the pointer moves within it;
    // the dot stands still meanwhile.
    if (!hoverStartedAt_) {
      hoverStartedAt_ = now;
      if (MagicFollowButtonView* v = view()) v->setFollowingMotion(false);
    }
    if (seconds(now - *hoverStartedAt_) >= MagicFollowPolicy::kDwellSeconds)
      setPasteButtonVisible(true);
    return;
  }
  // Leaving the range discards a partial dwell, so the next one starts from zero.
  hoverStartedAt_.reset();
  if (updatePosition(at) && pointerStill) sleepUntilMotion();
}

bool MagicFollowController::updatePosition(const QPointF& at) {
  // Collapsing the button earlier in the same tick can resume the countdown and end the dot, so
  // both may be gone by now.
  if (!panel_ || !origin_) return false;
  const QPointF before = *origin_;
  const QRectF visible = visibleFrame(at);
  origin_ = MagicFollowPolicy::followedOrigin(before, at, visible, size_);
  const bool settled = MagicFollowPolicy::isSettled(*origin_, at, visible, size_);
  // Once close enough, the dot takes the exact resting place, which ends the gradual approach.
  if (settled) origin_ = MagicFollowPolicy::initialOrigin(at, visible, size_);
  const double moved = std::hypot(origin_->x() - before.x(), origin_->y() - before.y());
  placePanel();
  // The snap to the resting place counts too: if it is longer than the threshold, the dot is
  // reported as moving and a further tick is needed before it is at rest.
  const bool moving = moved > MagicFollowPolicy::kMovingThreshold;
  if (MagicFollowButtonView* v = view()) v->setFollowingMotion(moving);
  // At rest once the view has been told the dot stopped.
  return settled && !moving;
}

void MagicFollowController::setPasteButtonVisible(bool visible) {
  // Set first, because applyShape reads it to choose between dot and capsule.
  pasteButtonVisible_ = visible;
  applyShape();
  MagicFollowButtonView* v = view();
  if (!v) return;
  // Must come before the pointer check, since the view ignores hover while collapsed. On collapse
  // this call can report the end of a hover, which restarts the countdown or ends the dot.
  v->setExpanded(visible);
  // A button that expands under the pointer counts as hovered at once.
  if (visible && panel_)
    v->setPointerOver(panel_->geometry().contains(
        ScreenSpace::toQt(pointer(), screens_.primaryQtGeometry()).toPoint()));
}

void MagicFollowController::beginExpirationCountdown() {
  expiration_.reset();
  accumulated_ = 0;
  // A duration without a lifetime starts no segment, so activeTime stays at 0 and the dot does not
  // expire.
  if (!duration_ || !MagicFollowDurations::lifetime(*duration_)) {
    countdownStartedAt_.reset();
    return;
  }
  countdownStartedAt_ = clock_.monotonic();
  scheduleExpirationTimer();
}

void MagicFollowController::scheduleExpirationTimer() {
  expiration_.reset();
  if (!duration_ || !countdownStartedAt_) return;
  const std::optional<double> remaining =
      MagicFollowPolicy::remainingDuration(*duration_, activeTime());
  if (!remaining) return;
  if (*remaining <= 0) return hide(QStringLiteral("expired"));
  // The wake-up checks against the segment it was set for: a later segment ignores it.
  expirationReference_ = countdownStartedAt_;
  QPointer<MagicFollowController> self(this);
  expiration_ = clock_.createTimer(Timer::Mode::SingleShot, [self] {
    if (self) self->hideIfExpired(self->expirationReference_);
  });
  // Rounded up so the timer is not set short: 1.2344 s becomes 1235 ms. A wake-up before the end
  // would find time remaining and would not set another timer.
  expiration_->start(std::chrono::milliseconds(qint64(std::ceil(*remaining * 1000))));
}

// Ends the dot if its time is used up and returns true only then. A hover holds it off, and a
// reference from an earlier segment is ignored; nullopt skips that comparison.
bool MagicFollowController::hideIfExpired(std::optional<std::chrono::milliseconds> reference) {
  if (pointerOverPasteButton_) return false;
  if (reference && reference != countdownStartedAt_) return false;
  if (!duration_) return false;
  const std::optional<double> remaining =
      MagicFollowPolicy::remainingDuration(*duration_, activeTime());
  if (!remaining || *remaining > 0) return false;
  hide(QStringLiteral("expired"));
  return true;
}

void MagicFollowController::setPasteButtonHovered(bool hovered) {
  if (pointerOverPasteButton_ == hovered) return;
  // Set before the expiry check below, which refuses to end a dot that is hovered.
  pointerOverPasteButton_ = hovered;
  if (hovered) {
    // Bank the time before clearing the segment start, or the running segment would be lost. After
    // 2 s counted and a 10 s hover, the total is still 2 s.
    accumulated_ = activeTime();
    countdownStartedAt_.reset();
    expiration_.reset();
    return;
  }
  if (!duration_ || !MagicFollowDurations::lifetime(*duration_)) return;
  if (hideIfExpired(std::nullopt)) return;
  countdownStartedAt_ = clock_.monotonic();
  scheduleExpirationTimer();
}

void MagicFollowController::resumeExpirationCountdown() {
  if (pointerOverPasteButton_ || !duration_ || !MagicFollowDurations::lifetime(*duration_)) return;
  if (hideIfExpired(std::nullopt)) return;
  // Starts a new segment without banking the old one, so the caller must already have added its
  // time to accumulated_.
  countdownStartedAt_ = clock_.monotonic();
  scheduleExpirationTimer();
}

void MagicFollowController::updateDuration(MagicFollowDuration duration) {
  // Without a dot the next show sets its own duration.
  if (!panel_) return;
  // Time already used counts against the new duration, so changing to one shorter than that ends
  // the dot at once unless it is hovered. Time spent under a duration without a lifetime was not
  // counted.
  accumulated_ = activeTime();
  duration_ = duration;
  countdownStartedAt_.reset();
  expiration_.reset();
  if (hideIfExpired(std::nullopt)) return;
  // During a hover this does nothing; the countdown resumes with the new duration when the hover
  // ends.
  resumeExpirationCountdown();
}

} // namespace olvu
