/*
 * Keeps one resting placement, a position with a dock edge, together with the screen it belongs
 * to, and turns it into a window position. Hover, drag, size and reset handlers change that state
 * and then mostly go through applyRestingPlacement, which picks the open or the hidden origin, and
 * setOrigin, which jumps there or starts a slide that stepMove carries on. An open settings window
 * or a screenshot snapshot holds these moves back. enterPerch saves the desktop place that
 * returnFromPerch later uses up, so the two belong together in that order.
 */
#include "features/pet/desktop_pet_placement_control.h"

#include "features/pet/desktop_pet_behavior.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_perch.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"

#include <cmath>

// Where the desktop pet stands, the slide between two places, hover and dragging with the
// re-dock after a drag, and the way onto the panel and back.
namespace olvu {

DesktopPetPlacementControl::DesktopPetPlacementControl(DesktopPetController& pet) : pet_(pet) {
  containmentReset_ = pet_.clock().createTimer(
      Timer::Mode::SingleShot, [this] { normalizeHiddenDesktopPlacementIfNeeded(); });
  redockTimer_ = pet_.clock().createTimer(Timer::Mode::SingleShot, [this] {
    // A redock queued before a screenshot began waits for its end.
    if (screenshotSnapshot_) return;
    // Cleared before the placement is applied: applyRestingPlacement picks the hidden origin of a
    // docked pet only when nothing reveals it any more.
    hoverExpanded_ = false;
    applyRestingPlacement(true);
    pet_.refreshBehaviorState();
  });
  lastScreenFrames_ = screenFrames();
}

DesktopPetPlacementControl::~DesktopPetPlacementControl() = default;

// --- screens and sizes -----------------------------------------------------------------------

std::optional<DisplayInfo> DesktopPetPlacementControl::resolveScreen() const {
  const QList<DisplayInfo> displays = pet_.screens().displays();
  for (const DisplayInfo& d : displays)
    if (d.isPrimary) return d;
  if (!displays.isEmpty()) return displays.first();
  return std::nullopt;
}

// The placement's own screen counts only while it is connected; after it is unplugged the pet
// falls back to the primary display, or to the first one when none is marked primary.
std::optional<DisplayInfo> DesktopPetPlacementControl::placementScreen() const {
  if (std::optional<DisplayInfo> own = liveScreen(restingPlacementScreenID_)) return own;
  return resolveScreen();
}

std::optional<DisplayInfo> DesktopPetPlacementControl::screenUnder(QPointF point) const {
  const QList<DisplayInfo> displays = pet_.screens().displays();
  // The index refers to screenFrames(), which lists the displays in the same order as displays().
  // Both must keep that order, or the index picks the wrong screen. The lists are read separately,
  // hence the bounds check below.
  const std::optional<int> index = DesktopPetDockingPolicy::screenIndexUnder(point, screenFrames());
  if (!index || *index >= displays.size()) return std::nullopt;
  return displays[*index];
}

std::optional<QString> DesktopPetPlacementControl::screenID(const DisplayInfo& display) {
  return QString::number(display.id);
}

std::optional<DisplayInfo>
DesktopPetPlacementControl::liveScreen(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  for (const DisplayInfo& d : pet_.screens().displays())
    if (screenID(d) == id) return d;
  return std::nullopt;
}

DesktopPetDockingPolicy::Screen
DesktopPetPlacementControl::policyScreen(const DisplayInfo& d) const {
  // A display that reports no visible frame is treated as usable over its whole frame, so the
  // docking rules do not get an empty area to place the pet in.
  return {d.frame, d.visibleFrame.isEmpty() ? d.frame : d.visibleFrame};
}

QList<QRectF> DesktopPetPlacementControl::screenFrames() const {
  QList<QRectF> frames;
  for (const DisplayInfo& d : pet_.screens().displays())
    frames.append(d.frame);
  return frames;
}

QSizeF DesktopPetPlacementControl::panelSize() const {
  return DesktopPetGeometry::panelSize(
      pet_.currentFrame(DesktopPetInteractionMode::DesktopInteractive), pet_.settings().scale);
}

DesktopPetDockingPolicy::VisibleInsets DesktopPetPlacementControl::insets() const {
  return DesktopPetDockingPolicy::VisibleInsets::of(panelSize(), pet_.settings().scale);
}

bool DesktopPetPlacementControl::docked() const {
  return restingPlacement_ && restingPlacement_->dockEdge != DesktopPetDockEdge::None;
}

// A docked pet stands in the open while any one of the three holds, so clearing hoverExpanded_
// alone does not hide it during an emoji or auto reveal.
bool DesktopPetPlacementControl::revealedAtEdge() const {
  const DesktopPetDecorations& decorations = pet_.decorations();
  return hoverExpanded_ || decorations.isAutoRevealExpanded() ||
         decorations.floatingEmojiEffectForcesReveal();
}

QPointF DesktopPetPlacementControl::fromQt(QPointF qtPoint) const {
  return ScreenSpace::fromQt(qtPoint, pet_.screens().primaryQtGeometry());
}

void DesktopPetPlacementControl::setDesktopGeometry(const QRectF& frame) {
  pet_.desktopWindow()->setGeometry(
      ScreenSpace::toQt(frame, pet_.screens().primaryQtGeometry()).toRect());
}

// Reads restingPlacement_ without a check once the hook is set, so callers assign the placement
// first.
void DesktopPetPlacementControl::notePlacementChanged(const std::optional<QString>& id) {
  if (pet_.hooks().placementDidChange) pet_.hooks().placementDidChange(id, *restingPlacement_);
}

// --- placing ---------------------------------------------------------------------------------

DesktopPetPlacementControl::ScreenPlacement
DesktopPetPlacementControl::placeOnScreen(const DisplayInfo& screen,
                                          const std::optional<DesktopPetPlacement>& preferred) {
  // The preferred placement, else the current one while it belongs to this screen, else the
  // one stored for the screen, else the corner; normalised for the screen.
  ScreenPlacement result;
  // Taken before currentScreenID_ is overwritten. With no resting screen, current screen 1 and a
  // move to screen 2, previousID stays 1 and the old placement is not reused; read afterwards it
  // would be 2 and match by mistake.
  result.previousID = restingPlacementScreenID_ ? restingPlacementScreenID_ : currentScreenID_;
  const std::optional<QString> id = screenID(screen);
  currentScreenID_ = id;
  std::optional<DesktopPetPlacement> candidate = preferred;
  if (!candidate && restingPlacement_ && result.previousID == id)
    candidate = restingPlacement_;
  else if (!candidate && pet_.hooks().placementProvider && id)
    candidate = pet_.hooks().placementProvider(*id);
  if (!candidate)
    candidate =
        DesktopPetDockingPolicy::defaultPlacement(policyScreen(screen), panelSize().width());
  restingPlacement_ = DesktopPetDockingPolicy::normalizedPlacement(
      candidate, policyScreen(screen), panelSize(), insets(), screenFrames());
  restingPlacementScreenID_ = id;
  // True also when a stored or default placement had to be corrected, so showOnScreen reports the
  // corrected one and stays silent when the candidate was kept as it was.
  result.normalizationMoved = restingPlacement_ != candidate;
  return result;
}

void DesktopPetPlacementControl::showIfNeeded() {
  if (!pet_.settings().enabled || pet_.perch().isAttached()) return;
  const std::optional<DisplayInfo> screen = placementScreen();
  if (!screen) return; // placed on the next screen change
  showOnScreen(*screen, std::nullopt);
}

void DesktopPetPlacementControl::showOnScreen(const DisplayInfo& screen,
                                              const std::optional<DesktopPetPlacement>& preferred) {
  if (!pet_.settings().enabled || pet_.perch().isAttached()) return;
  if (placeOnScreen(screen, preferred).normalizationMoved) notePlacementChanged(screenID(screen));
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  pet_.decorations().cancelEmojiReveal();
  pet_.refreshBehaviorState();
  // Placed without a slide and before the window is shown, so the pet does not appear at its
  // former position first.
  applyRestingPlacement(false);
  pet_.showDesktopWindow();
}

void DesktopPetPlacementControl::leaveDesktop() {
  stopRedock();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  suppressHoverExpandUntilExit_ = false;
  isDragging_ = false;
  dragScreenID_.reset();
  // The screen ID describes the resting placement, so it is kept as long as there is one;
  // showIfNeeded then finds the way back to the same screen.
  if (!restingPlacement_) restingPlacementScreenID_.reset();
}

void DesktopPetPlacementControl::endHover() {
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  pet_.decorations().cancelEmojiReveal();
}

void DesktopPetPlacementControl::stopRedock() {
  redockTimer_->stop();
}

void DesktopPetPlacementControl::refreshPanelSize() {
  const QSizeF size = panelSize();
  const QRectF old = pet_.desktopFrame();
  // Differences of up to half a unit in both directions count as the same size: 120.4 against 120
  // changes nothing, while 121 moves and resizes the window.
  if (std::abs(old.width() - size.width()) <= 0.5 && std::abs(old.height() - size.height()) <= 0.5)
    return;
  // The top edge stays, except for a pet hidden at a side edge, whose bottom stays.
  const bool keepBottom = docked() && !revealedAtEdge() &&
                          (restingPlacement_->dockEdge == DesktopPetDockEdge::Left ||
                           restingPlacement_->dockEdge == DesktopPetDockEdge::Right);
  // y points up, so keeping the top edge means lowering the origin by the growth. A window at y =
  // 100 that grows from 80 to 100 high goes to 100 + 80 - 100 = 80, and its top stays at 180.
  QPointF origin(old.x(), keepBottom ? old.y() : old.y() + old.height() - size.height());
  // While the settings window is open the panel grows and shrinks around the held origin.
  if (isSettingsWindowPresenting_ && !isDragging_ && settingsPresentationOrigin_)
    origin = *settingsPresentationOrigin_;
  setDesktopGeometry(QRectF(origin, size));
  pet_.liveliness().readPointerEveryFrame();
  if (const std::optional<DisplayInfo> screen = placementScreen(); screen && restingPlacement_) {
    const auto ps = policyScreen(*screen);
    restingPlacement_ = DesktopPetDockingPolicy::normalizedPlacement(restingPlacement_, ps, size,
                                                                     insets(), screenFrames());
    restingPlacementScreenID_ = screenID(*screen);
    // Hidden at an edge, it stays hidden there at its new size, also while the settings window
    // (where the scale is changed) holds it: that place is what it holds from now on.
    if (docked() && !revealedAtEdge() && !screenshotSnapshot_) {
      const QPointF hidden = DesktopPetDockingPolicy::hiddenOrigin(*restingPlacement_, size, ps,
                                                                   insets(), screenFrames());
      // The held origin has to follow, since setOrigin puts the pet back on it while the settings
      // window is open and would otherwise undo this move. It is updated only if one is held.
      if (settingsPresentationOrigin_) settingsPresentationOrigin_ = hidden;
      setDesktopGeometry(QRectF(hidden, size));
    }
  }
  pet_.invalidateInputRegion();
}

// Normalises again on each call, as screens, scale or frame size may have changed since the
// placement was stored. It does nothing during a screenshot snapshot, and nothing while the
// settings window is open unless a drag is under way or the caller overrides the freeze.
void DesktopPetPlacementControl::applyRestingPlacement(bool animated, bool ignoresSettingsFreeze) {
  if (!restingPlacement_ || screenshotSnapshot_) return;
  if (isSettingsWindowPresenting_ && !isDragging_ && !ignoresSettingsFreeze) return;
  const std::optional<DisplayInfo> screen = placementScreen();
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

void DesktopPetPlacementControl::setOrigin(QPointF origin, bool animated,
                                           bool ignoresSettingsFreeze) {
  // While the settings window is open the pet stays where it was when it opened.
  if (!ignoresSettingsFreeze && isSettingsWindowPresenting_ && !isDragging_ &&
      settingsPresentationOrigin_)
    origin = *settingsPresentationOrigin_;
  const QSizeF size = panelSize();
  const QRectF current = pet_.desktopFrame();
  const QList<QRectF> frames = screenFrames();
  using DesktopPetDockingPolicy::screenIndexContainingLargestAreaOf;
  const auto from = screenIndexContainingLargestAreaOf(current, frames);
  const auto to = screenIndexContainingLargestAreaOf(QRectF(origin, size), frames);
  DesktopPetFramePump& pump = pet_.portals().framePump();
  // A running slide ends here, or its next step would pull the window back towards the old target.
  // A new slide starts from where the window is now, so an interrupted one goes on from the
  // middle.
  pump.setActive(DesktopPetFrameSource::RevealSlide, false);
  pet_.liveliness().readPointerEveryFrame();
  // Animated only within one screen, so the pet never glides across displays.
  if (animated && pet_.isDesktopVisible() && from && to && *from == *to) {
    moveFrom_ = current.topLeft();
    moveTo_ = origin;
    moveStartedAt_ = pet_.clock().monotonic();
    pump.setActive(DesktopPetFrameSource::RevealSlide, true);
    // The checks and the input region refresh below are left to the last step of the slide, when
    // the window has reached its target.
    return;
  }
  setDesktopGeometry(QRectF(origin, size));
  normalizeHiddenDesktopPlacementIfNeeded();
  rememberActualHiddenDesktopFrameIfNeeded();
  pet_.refreshInputRegion();
}

void DesktopPetPlacementControl::stepMove() {
  // Progress comes from elapsed time, not from counted frames, so dropped frames do not lengthen
  // the slide. The clamp makes a late step land exactly on the target instead of beyond it.
  const double t = std::clamp(double((pet_.clock().monotonic() - moveStartedAt_).count()) /
                                  double(kMoveAnimation.count()),
                              0.0, 1.0);
  // Slow at both ends: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875, so a slide
  // from x = 0 to 100 stands at 12.5 and 87.5 at those moments.
  const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  const QPointF origin = moveFrom_ + eased * (moveTo_ - moveFrom_);
  setDesktopGeometry(QRectF(origin, panelSize()));
  if (t >= 1) {
    pet_.portals().framePump().setActive(DesktopPetFrameSource::RevealSlide, false);
    // Where the slide ended is checked now and once more a moment later.
    normalizeHiddenDesktopPlacementIfNeeded();
    rememberActualHiddenDesktopFrameIfNeeded();
    containmentReset_->start(std::chrono::milliseconds(200));
    pet_.refreshInputRegion();
  }
}

void DesktopPetPlacementControl::moveToDefaultDesktopPosition(bool ignoresSettingsFreeze) {
  if (!pet_.settings().enabled) return;
  // Uses the primary display rather than the placement's own, so this also brings the pet back
  // from another screen.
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
  pet_.decorations().cancelEmojiReveal();
  pet_.refreshBehaviorState();
  notePlacementChanged(currentScreenID_);
  pet_.perch().resetDucking();
  applyRestingPlacement(false, ignoresSettingsFreeze);
  // While the pet is perched only the stored placement and the position of the desktop window
  // change; the window itself is not brought up next to the perched pet.
  if (!pet_.perch().isAttached()) pet_.showDesktopWindow();
}

// Everything that could lead back to the old place is dropped first, including the origin held for
// the settings window, and the move then ignores the freeze. With the pet disabled the state is
// still cleared, and a placement is chosen again when it is next shown.
void DesktopPetPlacementControl::resetDesktopPosition() {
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

void DesktopPetPlacementControl::comeOutForDive() {
  // Marking a docked pet as expanded makes applyRestingPlacement choose the open position; a pet
  // that is not docked is already there and is not moved.
  hoverExpanded_ = docked();
  isDesktopHovering_ = false;
  isDragging_ = false;
  suppressHoverExpandUntilExit_ = false;
  if (docked()) applyRestingPlacement(false);
}

// --- hover and dragging ----------------------------------------------------------------------

void DesktopPetPlacementControl::scheduleRedock() {
  if (!docked() || !hoverExpanded_ || isDragging_ || isSettingsWindowPresenting_ ||
      screenshotSnapshot_)
    return;
  redockTimer_->start(kHoverRedockDelay);
}

// Leaving starts the redock delay and entering again in time stops it, so a brief slip off the pet
// does not hide it. Events that come while perched, in settings, during a screenshot or while a
// portal plays are dropped, exits included, and do not touch the hover state.
void DesktopPetPlacementControl::handleHoverChange(bool entered) {
  if (!pet_.settings().enabled || pet_.perch().isAttached() || isSettingsWindowPresenting_ ||
      screenshotSnapshot_ || pet_.portals().isPlaying())
    return;
  isDesktopHovering_ = entered;
  if (!entered) {
    suppressHoverExpandUntilExit_ = false;
    scheduleRedock();
    return;
  }
  // After a drop at an edge the pointer may still be over the pet. It must leave once before
  // hovering reveals the pet again, or the pet would come straight back out.
  if (suppressHoverExpandUntilExit_) return;
  redockTimer_->stop();
  if (!docked() || hoverExpanded_) return;
  hoverExpanded_ = true;
  applyRestingPlacement(true);
  pet_.refreshBehaviorState();
}

void DesktopPetPlacementControl::handleDragBegin(QPointF qtPoint) {
  if (!pet_.settings().enabled || pet_.perch().isAttached() || pet_.portals().isPlaying()) return;
  redockTimer_->stop();
  isDesktopHovering_ = false;
  pet_.decorations().cancelEmojiReveal();
  if (const std::optional<DisplayInfo> screen = placementScreen())
    dragScreenID_ = screenID(*screen);
  dragPoint_ = fromQt(qtPoint);
  if (isSettingsWindowPresenting_) {
    // The user's drag wins over the settings window's freeze.
    didDragDuringSettingsPresentation_ = true;
    settingsPresentationOrigin_.reset();
  }
  // A hidden pet is put in its open position at once, before dragOffset_ is measured, because the
  // offset must fit the place the drag starts from. isDragging_ is still false here, so the
  // settings freeze has to be overridden explicitly.
  if (docked()) {
    hoverExpanded_ = true;
    applyRestingPlacement(false, isSettingsWindowPresenting_ && didDragDuringSettingsPresentation_);
  }
  pet_.portals().framePump().setActive(DesktopPetFrameSource::RevealSlide, false);
  // The grip is kept for the whole drag: pointer at (500, 300) and window origin at (450, 260)
  // give (50, 40), so a move to (520, 310) puts the origin at (470, 270) before clamping. Both
  // points are in the y-up space, where topLeft() is the lower left corner.
  dragOffset_ = fromQt(qtPoint) - pet_.desktopFrame().topLeft();
  isDragging_ = true;
  pet_.liveliness().setGazeOffset(QSizeF(0, 0));
  suppressHoverExpandUntilExit_ = false;
  pet_.refreshInputRegion();
  pet_.refreshBehaviorState();
}

void DesktopPetPlacementControl::handleDragChange(QPointF qtPoint) {
  if (!pet_.settings().enabled || !isDragging_) return;
  // The pet goes with the pointer onto whichever screen it is over.
  const QPointF at = fromQt(qtPoint);
  std::optional<DisplayInfo> screen = screenUnder(at);
  // In a gap between displays the last screen of the drag is kept while it is connected, and the
  // clamp below then holds the pet at that screen.
  if (!screen) screen = liveScreen(dragScreenID_) ? liveScreen(dragScreenID_) : resolveScreen();
  if (!screen) return;
  dragPoint_ = at;
  dragScreenID_ = currentScreenID_ = screenID(*screen);
  const QPointF origin = DesktopPetDockingPolicy::clampedVisibleOrigin(
      at - dragOffset_, panelSize(), policyScreen(*screen), insets(), screenFrames());
  setOrigin(origin, false);
}

void DesktopPetPlacementControl::handleDragEnd() {
  if (!pet_.settings().enabled || !isDragging_) return;
  isDragging_ = false;
  // The screen under the drop point, else the one the drag was on, else the first.
  std::optional<DisplayInfo> screen = dragPoint_ ? screenUnder(*dragPoint_) : std::nullopt;
  if (!screen) screen = liveScreen(dragScreenID_) ? liveScreen(dragScreenID_) : resolveScreen();
  dragPoint_.reset();
  if (!screen) return;
  currentScreenID_ = screenID(*screen);
  // A true result ends the drop here: no new placement is computed and none is reported from this
  // method.
  if (normalizeHiddenDesktopPlacementIfNeeded(screen)) {
    dragScreenID_.reset();
    pet_.refreshInputRegion();
    return;
  }
  const DesktopPetPlacement dropped = DesktopPetDockingPolicy::droppedPlacement(
      pet_.desktopFrame().topLeft(), panelSize(), policyScreen(*screen), insets(), screenFrames(),
      pet_.settings().autoHideAtEdge);
  const bool docks = dropped.dockEdge != DesktopPetDockEdge::None;
  hoverExpanded_ = false;
  const DesktopPetHover hover = desktopPetHoverAfterDrop(docks);
  isDesktopHovering_ = hover.hovering;
  pet_.decorations().cancelEmojiReveal();
  restingPlacement_ = dropped;
  restingPlacementScreenID_ = screenID(*screen);
  pet_.refreshBehaviorState();
  // Only a docking drop slides, from the drop point to the hidden origin; a free drop settles at
  // once. isDragging_ is already false, so a drag made with the settings window open needs the
  // override to keep its result.
  applyRestingPlacement(docks, isSettingsWindowPresenting_ && didDragDuringSettingsPresentation_);
  suppressHoverExpandUntilExit_ = hover.suppressRevealUntilExit;
  notePlacementChanged(restingPlacementScreenID_);
  dragScreenID_.reset();
  pet_.refreshInputRegion();
}

// --- onto the panel and back -----------------------------------------------------------------

bool DesktopPetPlacementControl::enterPerch(const std::optional<DisplayInfo>& panelScreen,
                                            bool firstPerch) {
  const std::optional<DisplayInfo> resolved = resolveScreen();
  const std::optional<DisplayInfo> target =
      panelScreen ? liveScreen(screenID(*panelScreen)) : std::nullopt;
  if (!resolved && !target) return false;
  // Read before currentScreenID_ switches to the panel's screen, or the pet would later return to
  // the panel's display instead of its own.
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
  if (firstPerch) {
    // A perch on another window keeps what the first perch saved.
    placementBeforePerch_ = restingPlacement_;
    // Saved beside the placement because the two can differ: a pet hidden at an edge has its
    // window at the hidden origin, while the placement holds the open position.
    originBeforePerch_ = pet_.desktopFrame().topLeft();
    screenIDBeforePerch_ = preAttachID;
  }
  return true;
}

// A missing or disconnected panel screen leaves currentScreenID_ as it was.
void DesktopPetPlacementControl::followPanelScreen(const std::optional<DisplayInfo>& panelScreen) {
  if (const std::optional<DisplayInfo> live =
          panelScreen ? liveScreen(screenID(*panelScreen)) : std::nullopt)
    currentScreenID_ = screenID(*live);
}

void DesktopPetPlacementControl::forgetPlaceBeforePerch() {
  placementBeforePerch_.reset();
  originBeforePerch_.reset();
  screenIDBeforePerch_.reset();
}

// The perch must already report itself as not attached, since showOnScreen and the last step here
// do nothing otherwise. The saved values are copied first because the members are cleared on both
// paths, so one perch is returned from only once.
void DesktopPetPlacementControl::returnFromPerch() {
  const std::optional<QString> savedID = screenIDBeforePerch_;
  const std::optional<DesktopPetPlacement> saved = placementBeforePerch_;
  const std::optional<QPointF> savedOrigin = originBeforePerch_;
  screenIDBeforePerch_.reset();
  // The screen it stood on, while connected, else the first.
  const std::optional<DisplayInfo> screen =
      liveScreen(savedID) ? liveScreen(savedID) : resolveScreen();
  if (!screen || !saved || !savedOrigin || savedID != screenID(*screen)) {
    // Where it was before the perch, normalised for the screen, else that screen's stored
    // placement, else the corner.
    if (screen) showOnScreen(*screen, placementBeforePerch_);
    placementBeforePerch_.reset();
    originBeforePerch_.reset();
    pet_.refreshBehaviorState();
    return;
  }
  restingPlacement_ = saved;
  restingPlacementScreenID_ = currentScreenID_ = screenID(*screen);
  placementBeforePerch_.reset();
  originBeforePerch_.reset();
  hoverExpanded_ = false;
  isDesktopHovering_ = false;
  pet_.decorations().cancelEmojiReveal();
  pet_.refreshBehaviorState();
  const auto in = insets();
  // A docked pet goes back to its saved origin without the on-screen test, since a hidden one lies
  // mostly past the edge on purpose. A free pet must still pass the test, for instance after the
  // resolution changed; if it fails, the normalised placement is used.
  if (docked() || DesktopPetPerch::originStillOnScreen(QRectF(*savedOrigin, panelSize()),
                                                       screen->frame, in.left, in.top)) {
    setOrigin(*savedOrigin, false);
    normalizeHiddenDesktopPlacementIfNeeded(screen);
  } else {
    applyRestingPlacement(false);
  }
  if (pet_.settings().enabled && !pet_.perch().isAttached()) pet_.showDesktopWindow();
  pet_.refreshBehaviorState();
}

} // namespace olvu
