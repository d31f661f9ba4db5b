/*
 * Shows, places, resizes, hides and closes one panel window, and turns keys and clicks into calls
 * to the configured handlers. show() undoes an earlier hide, closes panels with the same
 * identifier, turns the monitors on, then sizes, places and maps the window. Hiding either leaves
 * the window mapped but invisible for a delay or unmaps it at once; close() is final. Outside
 * clicks arrive through the application event filter or the global pointer monitor and meet in
 * considerDismissal(), which leaves the hiding to the dismiss handler. Every hold taken on the
 * pointer monitor must be released once.
 */
#include "quickpaste/panel/quick_paste_panel_window_controller.h"

#include "foundation/clock.h"
#include "platform/global_pointer_monitor.h"
#include "platform/panel_window_system.h"
#include "platform/screens.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_dismissal.h"
#include "quickpaste/panel/quick_paste_panel_first_frame.h"
#include "quickpaste/panel/quick_paste_panel_layout.h"
#include "quickpaste/panel/quick_paste_presentation_policy.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"
#include "ui/window_role.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace olvu {
namespace {

// Looks the id up in the list passed in, so the result carries that list's current geometry. No id
// and an id that is no longer listed both give nullopt.
std::optional<DisplayInfo> displayWithId(const QList<DisplayInfo>& displays,
                                         std::optional<quint32> id) {
  if (!id) return std::nullopt;
  for (const DisplayInfo& d : displays)
    if (d.id == *id) return d;
  return std::nullopt;
}

// Returns null when no top-level widget owns the window, so callers must cope with a null widget.
QWidget* widgetForWindow(const QObject* window) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

} // namespace

// Builds the panel hidden and wires it up; no monitor is held until show(). The timers and
// connections capture this, and the panel keeps a raw pointer back to the controller.
QuickPastePanelWindowController::QuickPastePanelWindowController(
    std::unique_ptr<QWidget> rootView, QuickPastePanelConfiguration configuration,
    QuickPastePanelEnvironment environment)
    : config_(std::move(configuration)), env_(environment), panel_(new QuickPastePanel) {
  cornerRadius_ = clampedPanelCornerRadius(config_.cornerRadiusSetting);
  // Lets another controller's show() find this one from the panel widget and close it through
  // close() instead of closing the bare widget.
  panel_->quickPastePanelController = this;
  panel_->panelIdentifier = config_.panelIdentifier;
  panel_->keyHandler = config_.eventHandler;
  panel_->keyDownsTakenElsewhere = [this] { return keyMonitorTakesKeys(); };
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout reparents the view to the panel, so Qt owns it from here on; close() deletes it
  // earlier than the panel.
  if (rootView) layout->addWidget(rootView.release());
  panel_->resize(config_.contentSize.toSize());
  applyWindowCornerMask();

  // The native window handle is dereferenced here, so the panel must already have one.
  firstFrame_ = std::make_unique<QuickPastePanelFirstFrame>(*panel_->windowHandle(), env_.clock);
  // The flag is checked again when the timer fires, so a panel that was shown in the meantime is
  // not unmapped.
  orderOutTimer_ = env_.clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (logicallyHidden_) unmap();
  });
  bufferReleaseTimer_ = env_.clock.createTimer(Timer::Mode::SingleShot, [this] {
    // The next paint after a show sizes the buffer to the window again.
    if (QBackingStore* store = panel_->backingStore(); store && !panel_->isVisible())
      store->resize(QSize(1, 1));
  });
  resizeTicker_ = env_.clock.createTimer(Timer::Mode::Repeating, [this] { stepResize(); });
  // Moves made through setPanelOrigin() or a fixed-position resize are left out here; show(),
  // onDisplaysChanged() and the resized signal report those frames themselves.
  connect(panel_, &QuickPastePanel::moved, this, [this] {
    if (isOnScreen() && !applyingProgrammaticPosition_) reportFrame();
  });
  connect(panel_, &QuickPastePanel::resized, this, [this] { reportFrame(); });
  connect(&env_.screens, &Screens::displaysChanged, this,
          &QuickPastePanelWindowController::onDisplaysChanged);
  connect(&env_.pointerMonitor, &GlobalPointerMonitor::buttonPressed, this,
          &QuickPastePanelWindowController::onGlobalPress);
  connect(&env_.windowSystem, &PanelWindowSystem::compositingChanged, this,
          [this] { applyWindowCornerMask(); });
  // Control alone also counts when another window has the keyboard: the desktop's raw keys.
  connect(&env_.pointerMonitor, &GlobalPointerMonitor::rawKeyPressed, this,
          [this](quint32 code, Qt::KeyboardModifiers modifiers) {
            if (isShown()) controlAlone_.rawKeyPressed(code, modifiers);
          });
  connect(&env_.pointerMonitor, &GlobalPointerMonitor::rawKeyReleased, this,
          [this](quint32 code, Qt::KeyboardModifiers modifiers) {
            if (isShown()) controlAlone_.rawKeyReleased(code, modifiers);
          });
}

// The holds on the pointer monitor and the application event filter are given back before the
// panel goes. The setters ignore repeated calls, so this is also correct after close().
QuickPastePanelWindowController::~QuickPastePanelWindowController() {
  setWatchesRawKeys(false);
  removeKeyMonitor();
  removeMouseMonitors();
  delete panel_;
}

// Converts from Qt's coordinates to those of ScreenSpace, which the placement code works in. Use
// panel_->frameGeometry() where a value is compared with Qt coordinates.
QRectF QuickPastePanelWindowController::frame() const {
  return ScreenSpace::fromQt(QRectF(panel_->frameGeometry()), env_.screens.primaryQtGeometry());
}

std::optional<DisplayInfo> QuickPastePanelWindowController::screen() const {
  return QuickPastePanelPlacement::displayOfFrame(frame(), env_.screens.displays());
}

// A hidden panel only remembers the level; show() hands it to prepareFloatingPanel() before the
// next map.
void QuickPastePanelWindowController::setLevel(QuickPasteWindowLevel level) {
  level_ = level;
  if (isOnScreen())
    env_.windowSystem.setKeptAbove(panel_->windowHandle(), level != QuickPasteWindowLevel::Normal);
}

quint32 QuickPastePanelWindowController::windowId() const {
  return static_cast<quint32>(panel_->winId());
}

void QuickPastePanelWindowController::orderOut() {
  unmap();
}

// The backing store is shrunk only after a delay, so a show that follows soon keeps its buffer;
// show() stops the timer.
void QuickPastePanelWindowController::unmap() {
  panel_->hide();
  bufferReleaseTimer_->start(kBufferReleaseDelay);
}

void QuickPastePanelWindowController::orderFront() {
  if (isOnScreen()) panel_->raise();
}

void QuickPastePanelWindowController::setContentSize(const QSizeF& size) {
  panel_->resize(size.toSize());
  applyWindowCornerMask();
}

// Also serves as a re-show of a visible or mounted-hidden panel, so each step has to be
// repeatable. After close() it does nothing.
void QuickPastePanelWindowController::show(std::optional<QSizeF> contentSize, quint32 userTime) {
  if (didClose_) return;
  orderOutTimer_->stop();
  bufferReleaseTimer_->stop();
  // Read before the flag is cleared, because the mapping decision below needs the old value.
  const bool wasLogicallyHidden = logicallyHidden_;
  logicallyHidden_ = false;
  // Undoes what hideMountedWindow() did to input and opacity; without it a re-shown panel would
  // stay invisible and let clicks through.
  setTransparentForInput(false);
  panel_->setWindowOpacity(1);

  // Keeps one panel per identifier; panels without an identifier may coexist. topLevelWidgets()
  // returns its own list, so closing windows does not disturb the loop.
  if (!config_.panelIdentifier.isEmpty()) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* other = qobject_cast<QuickPastePanel*>(w);
      if (!other || other == panel_ || other->panelIdentifier != config_.panelIdentifier) continue;
      if (other->quickPastePanelController)
        other->quickPastePanelController->close();
      else
        other->close();
    }
  }
  installKeyMonitorIfNeeded();
  installMouseMonitorsIfNeeded();
  setWatchesRawKeys(true);
  if (contentSize) panel_->resize(contentSize->toSize());
  applyWindowCornerMask();
  // Comes after the resize, because the target frame is computed from the panel's present size.
  positionPanelIfNeeded();
  // A re-show inside the mounted-hide window finds the window still mapped: no new map.
  if (!(wasLogicallyHidden && isOnScreen())) {
    if (!isOnScreen()) {
      env_.windowSystem.prepareFloatingPanel(panel_->windowHandle(),
                                             level_ != QuickPasteWindowLevel::Normal);
      // Starts the wait before the map, so that the frame reports caused by showing are already
      // held back by reportFrame().
      firstFrame_->awaitDrawing();
      panel_->show();
    }
  }
  panel_->raise();
  env_.windowSystem.activate(panel_->windowHandle(), userTime);
  reportFrame();
}

void QuickPastePanelWindowController::afterFirstFrame(QObject* context,
                                                      std::function<void()> work) {
  firstFrame_->later(context, std::move(work));
}

// Collects the candidate displays and lets the presentation policy choose among their ids. The
// chosen id is looked up again in the same list, so the result is nullopt if the policy picks none
// or one that is not listed.
std::optional<DisplayInfo> QuickPastePanelWindowController::targetScreen() const {
  const QList<DisplayInfo> displays = env_.screens.displays();
  const QRectF primary = env_.screens.primaryQtGeometry();
  std::optional<DisplayInfo> active;
  // The panel itself is skipped, otherwise an active panel would name its own display as the
  // preferred one.
  if (QWidget* key = QApplication::activeWindow(); key && key != panel_) {
    active = QuickPastePanelPlacement::displayOfFrame(
        ScreenSpace::fromQt(QRectF(key->frameGeometry()), primary), displays);
  }
  const std::optional<DisplayInfo> hovered = QuickPastePanelPlacement::displayContaining(
      ScreenSpace::fromQt(env_.windowSystem.pointerPosition(), primary), displays);
  // The provider's display wins over the active window's. If it names a display that has been
  // unplugged, the lookup fails and the active window's display is used.
  std::optional<DisplayInfo> preferred = displayWithId(displays, config_.targetScreenProvider());
  if (!preferred) preferred = active;
  std::optional<DisplayInfo> main;
  for (const DisplayInfo& d : displays)
    if (d.isPrimary && !main) main = d;
  // A hidden panel has no current display; its old position must not influence where it appears
  // next.
  const std::optional<DisplayInfo> current =
      isOnScreen() ? QuickPastePanelPlacement::displayOfFrame(frame(), displays) : std::nullopt;
  // Displays are told apart by id: a display whose work area changed is still the same one.
  QList<quint32> ids;
  for (const DisplayInfo& d : displays)
    ids.append(d.id);
  const auto idOf = [](const std::optional<DisplayInfo>& d) {
    return d ? std::optional<quint32>(d->id) : std::nullopt;
  };
  return displayWithId(displays,
                       QuickPastePresentationPolicy::presentationScreen(
                           idOf(preferred), idOf(main), idOf(current), idOf(hovered), ids));
}

bool QuickPastePanelWindowController::shouldForcePositionBeforeShow() const {
  return QuickPastePanelPlacement::shouldForcePosition(frame(), env_.screens.displays());
}

// Computes the frame for a given size without moving anything, so resizes can ask for the target
// before they apply it.
QRectF QuickPastePanelWindowController::fixedPositionFrame(const QSizeF& size) const {
  return QuickPastePanelPlacement::fixedPositionFrame(config_.positionStyle, size, targetScreen(),
                                                      config_.bottomSpacingProvider(),
                                                      frame().topLeft());
}

// Without a target display the panel stays where it is.
void QuickPastePanelWindowController::positionPanelIfNeeded() {
  if (!targetScreen()) return;
  const QRectF target = fixedPositionFrame(QSizeF(panel_->size()));
  if (config_.positionStyle == QuickPastePanelPositionStyle::Center) {
    // Moves by the centre style are reported like the user's own.
    panel_->move(ScreenSpace::toQt(target, env_.screens.primaryQtGeometry()).topLeft().toPoint());
    return;
  }
  setPanelOrigin(target.topLeft());
}

// Moves the panel without the moved signal reporting it; a caller that needs a report calls
// reportFrame() itself.
void QuickPastePanelWindowController::setPanelOrigin(const QPointF& origin) {
  applyingProgrammaticPosition_ = true;
  const QRectF rect(origin, QSizeF(panel_->size()));
  panel_->move(ScreenSpace::toQt(rect, env_.screens.primaryQtGeometry()).topLeft().toPoint());
  finishProgrammaticMoveLater();
}

// Clears the flag from the event loop and not right after the move, so a move notification
// delivered before then still counts as programmatic.
void QuickPastePanelWindowController::finishProgrammaticMoveLater() {
  QTimer::singleShot(0, this, [this] { applyingProgrammaticPosition_ = false; });
}

// Sets position and size in one call, so the panel is not seen at the new size in the old place.
// The mask follows, because it is cut for a particular size.
void QuickPastePanelWindowController::updateContentSizePreservingFixedPosition(const QSizeF& size) {
  const QRectF target = fixedPositionFrame(size);
  applyingProgrammaticPosition_ = true;
  // toAlignedRect() gives the smallest whole-pixel rectangle around the target: edges at 10.4 and
  // 50.2 become 10 and 51, so nothing is cut off.
  panel_->setGeometry(ScreenSpace::toQt(target, env_.screens.primaryQtGeometry()).toAlignedRect());
  applyWindowCornerMask();
  finishProgrammaticMoveLater();
}

// Ignores a change that is too small in both directions, and otherwise jumps or animates to the
// size. A running animation is replaced, not queued.
void QuickPastePanelWindowController::syncContentSize(const QSizeF& size, bool animated) {
  // During an animation the new size is compared with the one being headed for. Comparing with the
  // momentary size would restart the animation on repeated calls for the same target.
  const QSizeF current = resizeTicker_->isActive() ? resizeTo_ : QSizeF(panel_->size());
  if (!QuickPastePanelLayout::isResizeWorthIt(current.height(), size.height()) &&
      !QuickPastePanelLayout::isResizeWorthIt(current.width(), size.width()))
    return;
  resizeTicker_->stop();
  if (!animated || !isShown() || env_.windowSystem.prefersReducedMotion()) {
    updateContentSizePreservingFixedPosition(size);
    return;
  }
  // Starts from the size on screen now, so a change of target halfway continues without a jump.
  resizeFrom_ = QSizeF(panel_->size());
  resizeTo_ = size;
  resizeProgress_.set(0);
  // The easing takes seconds, hence the division: 200 ms would become 0.2.
  resizeProgress_.animate(1, Easing::easeOut(kAnimatedResizeDuration.count() / 1000.0),
                          env_.clock.monotonic());
  resizeTicker_->start(std::chrono::milliseconds(16));
}

// Progress comes from the clock, not from counting ticks, so late ticks do not lengthen the
// animation. Going from 300 to 400 high, a progress of 0.5 gives 350.
void QuickPastePanelWindowController::stepResize() {
  const auto now = env_.clock.monotonic();
  const double t = resizeProgress_.valueAt(now);
  updateContentSizePreservingFixedPosition(resizeFrom_ + (resizeTo_ - resizeFrom_) * t);
  // Uses the same instant as the value above, so the ticker stops only after the size for that
  // instant was applied.
  if (!resizeProgress_.isRunning(now)) resizeTicker_->stop();
}

// Hides the panel but keeps it mapped for kMountedHideDelay, so a show() within that time needs no
// new map. The key and mouse monitors stay installed; only the raw key hold is released.
void QuickPastePanelWindowController::hideMountedWindow(const QString&) {
  orderOutTimer_->stop();
  setWatchesRawKeys(false);
  controlAlone_.reset();
  logicallyHidden_ = true;
  if (QWidget* focus = panel_->focusWidget()) focus->clearFocus();
  if (!env_.windowSystem.isCompositing()) {
    // Without a compositor an invisible window would still cover the desktop: unmap now.
    // The widgets and their state stay as they are.
    unmap();
    return;
  }
  // Input has to pass through as well: at opacity 0 alone the window would still catch clicks
  // meant for what lies beneath.
  setTransparentForInput(true);
  panel_->setWindowOpacity(0);
  orderOutTimer_->start(kMountedHideDelay);
}

// Skips the mounted phase and, unlike hideMountedWindow(), drops the key and mouse monitors too.
// The panel and its content survive, and show() installs the monitors again.
void QuickPastePanelWindowController::hideAndOrderOutImmediately() {
  orderOutTimer_->stop();
  setWatchesRawKeys(false);
  controlAlone_.reset();
  logicallyHidden_ = false;
  panel_->setWindowOpacity(1);
  setTransparentForInput(false);
  if (QWidget* focus = panel_->focusWidget()) focus->clearFocus();
  unmap();
  removeKeyMonitor();
  removeMouseMonitors();
}

void QuickPastePanelWindowController::close() {
  if (didClose_) return;
  // Set before the teardown, so a nested call from one of the steps below returns at once. It is
  // not reset, which also makes later show() calls do nothing.
  didClose_ = true;
  orderOutTimer_->stop();
  setWatchesRawKeys(false);
  controlAlone_.reset();
  logicallyHidden_ = false;
  panel_->setWindowOpacity(1);
  setTransparentForInput(false);
  unmap();
  removeKeyMonitor();
  removeMouseMonitors();
  disconnect(&env_.screens, nullptr, this, nullptr);
  if (QLayout* layout = panel_->layout()) {
    while (QLayoutItem* item = layout->takeAt(0)) {
      // Deferred deletion lets a handler inside the content call close() without being destroyed
      // while it still runs. Deleting the layout item does not delete its widget; the panel itself
      // lives until the destructor.
      if (QWidget* content = item->widget()) content->deleteLater();
      delete item;
    }
  }
  panel_->close();
}

// Repaints now and once more from the event loop, which also covers changes made in the rest of
// this turn. A hidden panel is skipped, as it paints when it is next mapped.
void QuickPastePanelWindowController::refreshAppearance() {
  if (!isOnScreen()) return;
  panel_->update();
  QPointer<QuickPastePanelWindowController> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isOnScreen()) self->panel_->update();
  });
}

void QuickPastePanelWindowController::setWindowCornerRadius(int setting) {
  cornerRadius_ = clampedPanelCornerRadius(setting);
  applyWindowCornerMask();
  refreshAppearance();
}

// The mask fits one size, radius and compositing state, so this has to run after a change to any
// of them.
void QuickPastePanelWindowController::applyWindowCornerMask() {
  // A compositor shows the painted rounded corners' alpha; without one the window's shape
  // has to cut them.
  if (env_.windowSystem.isCompositing() || cornerRadius_ <= 0) {
    panel_->clearMask();
    return;
  }
  const QPainterPath outline =
      QuickPastePreviewPanelCornerRadii::uniform(cornerRadius_).path(QRectF(panel_->rect()));
  // The curve is flattened and rounded to whole pixels, because a window region has no partial
  // coverage.
  panel_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

// Only asks for dismissal; the panel stays up unless the handler hides it.
void QuickPastePanelWindowController::closeButtonTapped() {
  if (config_.dismissHandler) config_.dismissHandler(QStringLiteral("traffic-light-close"));
}

void QuickPastePanelWindowController::installKeyMonitorIfNeeded() {
  keyMonitor_ = true;
  updateEventFilter();
}

void QuickPastePanelWindowController::removeKeyMonitor() {
  keyMonitor_ = false;
  updateEventFilter();
}

void QuickPastePanelWindowController::installMouseMonitorsIfNeeded() {
  localMouseMonitor_ = true;
  updateEventFilter();
  // Two shows in a row must take one hold, because removeMouseMonitors() releases only one.
  if (!globalMouseMonitor_) {
    globalMouseMonitor_ = true;
    env_.pointerMonitor.holdPressReporting();
  }
}

void QuickPastePanelWindowController::removeMouseMonitors() {
  localMouseMonitor_ = false;
  updateEventFilter();
  if (globalMouseMonitor_) {
    globalMouseMonitor_ = false;
    env_.pointerMonitor.releasePressReporting();
  }
}

// The early return keeps holds and releases paired, so hiding paths may call this with false
// repeatedly.
void QuickPastePanelWindowController::setWatchesRawKeys(bool watches) {
  if (watchesRawKeys_ == watches) return;
  watchesRawKeys_ = watches;
  if (watches)
    env_.pointerMonitor.holdKeyReporting();
  else
    env_.pointerMonitor.releaseKeyReporting();
}

// One application filter serves both the key and the local mouse monitor. Removing the key monitor
// while the mouse monitor is on leaves it installed; it goes when the second flag is cleared. qApp
// is null once the application object is gone.
void QuickPastePanelWindowController::updateEventFilter() {
  const bool wanted = keyMonitor_ || localMouseMonitor_;
  if (wanted == filterInstalled_ || !qApp) return;
  filterInstalled_ = wanted;
  if (wanted)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

// The panel asks the same question through keyDownsTakenElsewhere, so both sides agree on who
// handles a key press.
bool QuickPastePanelWindowController::keyMonitorTakesKeys() const {
  // While a card's context menu is open its arrows and Return choose a row, not a card.
  return keyMonitor_ && isOnScreen() && !interactionLocked_ && contextMenuDepth_ == 0 &&
         config_.eventHandler;
}

// Feeds the Control-alone detector first, whoever takes the key afterwards. For a key press the
// event handler's result is returned: true stops the event before it reaches a widget.
bool QuickPastePanelWindowController::eventFilter(QObject* watched, QEvent* event) {
  // Each input event reaches a window first and its widgets after; acting at the window
  // sees every key and click of the application exactly once.
  if (!watched->isWindowType()) return false;
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isShown()) {
      if (event->type() == QEvent::KeyPress)
        controlAlone_.keyPressed(key.key(), key.modifiers());
      else
        controlAlone_.keyReleased(key.key(), key.modifiers());
    }
  }
  // A modal dialog of ours (the unlock password, a chooser) and a window that handles its own
  // keys (the recognised text) keep them: their Escape closes them, it does not hide the panel
  // beneath.
  if (event->type() == QEvent::KeyPress && keyMonitorTakesKeys() &&
      !QApplication::activeModalWidget() && !WindowRole::keepsOwnKeys(widgetForWindow(watched)))
    return config_.eventHandler(static_cast<QKeyEvent&>(*event));
  if (event->type() == QEvent::MouseButtonPress && localMouseMonitor_)
    considerDismissal(widgetForWindow(watched), "outside-click-local");
  // A click that dismisses the panel still reaches what it clicked.
  return false;
}

void QuickPastePanelWindowController::onGlobalPress(const QPointF& globalPosition) {
  if (!globalMouseMonitor_) return;
  // Presses in our own windows arrive through the local route as well.
  if (isOwnWindowAt(globalPosition)) return;
  considerDismissal(std::nullopt, "outside-click-global");
}

// Windows at opacity 0 do not count, so a mounted-hidden panel does not claim presses at its old
// place.
bool QuickPastePanelWindowController::isOwnWindowAt(const QPointF& globalPosition) const {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowOpacity() > 0 &&
        w->frameGeometry().contains(globalPosition.toPoint()))
      return true;
  }
  return false;
}

// pressedWindow has three cases: nullopt for a press outside the application's windows, a null
// pointer for a window of the application without a top-level widget, and otherwise the widget
// that was hit. Only the last two fill in test.window.
void QuickPastePanelWindowController::considerDismissal(
    const std::optional<QWidget*>& pressedWindow, const char* reason) {
  using namespace QuickPastePanelDismissal;
  // Taken once per press, so the decision rests on one consistent set of flags and one time.
  const Brakes brakes{isShown(), interactionLocked_, contextMenuDepth_, env_.clock.now(),
                      suppressDismissUntil_};
  if (!allowsDismissal(brakes)) return;
  HitTest test;
  test.pointer = env_.windowSystem.pointerPosition();
  // Stays in Qt coordinates like the pointer position and the child frames; frame() would mix two
  // systems.
  test.panelFrame = QRectF(panel_->frameGeometry());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Windows parented to the panel or to one of its widgets count as part of it, as do visible
    // ones with the attachment role, whoever their parent is.
    const bool child = w->parentWidget() && w->parentWidget()->window() == panel_;
    if (w != panel_ && w->isVisible() &&
        (child || WindowRole::of(w) == QLatin1String(WindowRole::kPanelAttachment)))
      test.childFrames.append(QRectF(w->frameGeometry()));
  }
  if (pressedWindow) {
    PressedWindow pressed;
    QWidget* w = *pressedWindow;
    const QString role = WindowRole::of(w);
    const QWidget* parentWindow = w && w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // The first match wins: a colour panel whose parent is the settings window is classed as
    // SettingsChild, not ColourPanel. A window that matches none keeps the default kind.
    if (role == QLatin1String(WindowRole::kSettings))
      pressed.kind = WindowKind::Settings;
    else if (WindowRole::of(parentWindow) == QLatin1String(WindowRole::kSettings))
      pressed.kind = WindowKind::SettingsChild;
    else if (role == QLatin1String(WindowRole::kColourPanel))
      pressed.kind = WindowKind::ColourPanel;
    else if (role == QLatin1String(WindowRole::kKeyablePanel))
      pressed.kind = WindowKind::KeyablePanel;
    pressed.visible = w && w->isVisible();
    pressed.hitFrame = w ? QRectF(w->frameGeometry()) : QRectF();
    test.window = pressed;
  }
  if (isInsidePanel(test)) return;
  if (config_.dismissHandler) config_.dismissHandler(QString::fromLatin1(reason));
}

// The depth stops at 0, so a surplus end cannot cancel a later begin. From depth 2 one call leaves
// 1, and keyMonitorTakesKeys() stays false until the outer menu ends too. The grace period starts
// at each end.
void QuickPastePanelWindowController::endContextMenuInteraction(std::chrono::milliseconds grace) {
  contextMenuDepth_ = std::max(contextMenuDepth_ - 1, 0);
  suppressDismissUntil_ = env_.clock.now().addMSecs(grace.count());
}

void QuickPastePanelWindowController::suppressDismiss(std::chrono::milliseconds forDuration) {
  // Replaces the previous deadline instead of adding to it: 300 ms asked for twice, 100 ms apart,
  // ends 400 ms after the first call.
  suppressDismissUntil_ = env_.clock.now().addMSecs(forDuration.count());
}

// The panel holds its own copy of the flag, so change it through here to keep both equal.
void QuickPastePanelWindowController::setInteractionLocked(bool locked) {
  interactionLocked_ = locked;
  panel_->interactionLocked = locked;
}

// Means mapped, not visible to the user: it stays true during the delay of a mounted hide.
bool QuickPastePanelWindowController::isOnScreen() const {
  return panel_->isVisible();
}

void QuickPastePanelWindowController::reportFrame() {
  if (!config_.frameDidChange) return;
  // The frame moves the perched pet, its windows and shapes: from the map to the panel's first
  // frame the reports (the show's, the window manager's placing) wait, as one.
  if (firstFrame_->isAwaiting()) {
    // The first call queues one report and further calls are absorbed. The frame is read only on
    // delivery, so the handler gets the final position, not the one at the time of the call.
    if (!frameReportHeld_) {
      frameReportHeld_ = true;
      firstFrame_->later(this, [this] {
        // Cleared before the call, so that a wait that has begun again can queue a new report.
        frameReportHeld_ = false;
        reportFrame();
      });
    }
    return;
  }
  const QRectF f = frame();
  config_.frameDidChange(QuickPastePanelPlacement::displayOfFrame(f, env_.screens.displays()), f);
}

// Moves the panel only if its frame no longer suits the displays. A hidden panel needs nothing
// here, since show() positions it.
void QuickPastePanelWindowController::onDisplaysChanged() {
  if (!isOnScreen() || !shouldForcePositionBeforeShow()) return;
  positionPanelIfNeeded();
  reportFrame();
}

// Without a native window there is no flag to set; show() sets it again each time.
void QuickPastePanelWindowController::setTransparentForInput(bool transparent) {
  if (QWindow* window = panel_->windowHandle())
    window->setFlag(Qt::WindowTransparentForInput, transparent);
}

} // namespace olvu
