/*
 * Runs the full-screen browser's window: showing and hiding it with a fade, handling its keys, and
 * passing pastes and close requests to the host. The view reports selection, paste and drag
 * through callbacks set in the constructor, and the panel sends its key events here. Each show
 * starts a new presentation with a fresh close callback and no selection. Every hide of a visible
 * window ends in finishHide, either at once or when the fade-out completes. The native window
 * counts as in use while it is visible or a card drag is running.
 */
#include "quickpaste/browser/quick_paste_fullscreen_browser_window.h"

#include "foundation/clock.h"
#include "foundation/idle_release.h"
#include "platform/key_modifier_mapping.h"
#include "platform/panel_window_system.h"
#include "quickpaste/browser/quick_paste_side_window_geometry.h"
#include "quickpaste/panel/quick_paste_panel.h"

#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace olvu {

QuickPasteFullscreenBrowserWindow::QuickPasteFullscreenBrowserWindow(
    std::unique_ptr<QuickPasteFullscreenBrowserView> view, Screens& screens, Clock& clock,
    PanelWindowSystem& windows, QuickPasteFullscreenBrowserWindowHost host)
    : panel_(std::make_unique<QuickPastePanel>()), view_(view.release()), screens_(screens),
      windows_(windows), host_(std::move(host)) {
  panel_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  panel_->setAttribute(Qt::WA_TranslucentBackground);
  panel_->setWindowTitle(QStringLiteral("Olvu"));
  panel_->resize(1280, 820);
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  view_->setParent(panel_.get());
  layout->addWidget(view_);
  // The panel keeps this handler, so it holds a guarded pointer and reports the key as unhandled
  // once this object is gone.
  panel_->keyHandler = [self = QPointer(this)](QKeyEvent& event) {
    return self && self->handleKeyEvent(event);
  };
  // Armed when a card drag starts and stopped by hide(), so a browser hidden before the delay runs
  // out gets no second hide request from it.
  dragHide_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (host_.hideBrowser) host_.hideBrowser(false);
  });
  windowRelease_ = new IdleRelease(
      clock, kReleaseWindowAfterClose, [this] { panel_->releaseNativeWindow(); }, this);
  QuickPasteFullscreenBrowserGrid* grid = view_->grid();
  grid->onSelectionChange = [this](const std::optional<QuickPasteItemSnapshot>& snapshot) {
    selected_ = snapshot;
  };
  grid->onPaste = [this](const QuickPasteItemSnapshot& snapshot) { pasteAndDismiss(snapshot); };
  // The drop target takes over; the browser goes without its close action. Its window stays
  // while the drag runs: the drag's source lives on it.
  grid->onCardDragStarted = [this] {
    dragging_ = true;
    followWindowUse();
    dragHide_->start(kDragHideDelay);
  };
  // If the browser was hidden during the drag, this is the point where its native window stops
  // counting as in use.
  grid->onCardDragEnded = [this] {
    dragging_ = false;
    followWindowUse();
  };
  connect(view_->closeButton(), &QAbstractButton::clicked, this, [this] {
    if (host_.hideBrowser) host_.hideBrowser(true);
  });
}

QuickPasteFullscreenBrowserWindow::~QuickPasteFullscreenBrowserWindow() = default;

bool QuickPasteFullscreenBrowserWindow::isVisible() const {
  return panel_->isVisible();
}

QRectF QuickPasteFullscreenBrowserWindow::frame() const {
  return QuickPasteSideWindowGeometry::frame(*panel_, screens_);
}

std::optional<DisplayInfo> QuickPasteFullscreenBrowserWindow::screen() const {
  return QuickPasteSideWindowGeometry::screen(*panel_, screens_);
}

void QuickPasteFullscreenBrowserWindow::setLevel(QuickPasteWindowLevel level) {
  level_ = level;
  if (isVisible())
    windows_.setKeptAbove(panel_->windowHandle(), level != QuickPasteWindowLevel::Normal);
}

void QuickPasteFullscreenBrowserWindow::show(const std::optional<DisplayInfo>& screen,
                                             QuickPastePanelController*,
                                             std::function<void()> onClose) {
  // Used when no screen is given and no display is marked primary.
  QRectF frame(0, 0, 1440, 900);
  if (screen) {
    frame = screen->frame;
  } else {
    for (const DisplayInfo& display : screens_.displays())
      if (display.isPrimary) frame = display.frame;
  }
  onClose_ = std::move(onClose);
  // Marked in use before the native window is created and prepared below, so an idle release
  // pending from the last close does not take it away.
  windowRelease_->setInUse(true);
  // A paste still running from an earlier showing carries the old number, so its completion cannot
  // close this one.
  ++presentation_;
  selected_.reset();
  view_->grid()->clearSelection();
  if (host_.palette) view_->setAppearance(host_.palette(), windows_.isCompositing());
  // Stopping a fade-out midway does not emit finished, so reopening during it does not run
  // finishHide on the window being shown.
  if (fade_) fade_->stop();
  const bool fades = windows_.isCompositing() && !windows_.prefersReducedMotion();
  // Set before the window is shown; otherwise it would flash at full opacity before the fade-in
  // begins.
  panel_->setWindowOpacity(fades ? 0 : 1);
  panel_->setWindowState(Qt::WindowNoState);
  QuickPasteSideWindowGeometry::setFrame(*panel_, frame, screens_);
  // Forces the native window into existence, so that windowHandle() is there to be prepared before
  // the window first appears.
  panel_->winId();
  // Full screen and above: the window manager lays it over panels and docks of that display.
  windows_.prepareFloatingPanel(panel_->windowHandle(), true);
  panel_->setWindowState(Qt::WindowFullScreen);
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
  windows_.activate(panel_->windowHandle(), 0);
  view_->grid()->setFocus();
  if (!fades) return;
  fade_ = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
  fade_->setDuration(int(kFadeIn.count()));
  fade_->setEasingCurve(QEasingCurve::OutCubic);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuickPasteFullscreenBrowserWindow::hide(bool animated) {
  dragHide_->stop();
  // Nothing to fade, but a close callback left over is still dropped.
  if (!isVisible()) {
    onClose_ = nullptr;
    return;
  }
  if (fade_) fade_->stop();
  if (!animated || !windows_.isCompositing() || windows_.prefersReducedMotion()) {
    finishHide();
    return;
  }
  fade_ = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
  fade_->setDuration(int(kFadeOut.count()));
  fade_->setEasingCurve(QEasingCurve::InOutQuad);
  // Starts from the present opacity, so closing halfway through the fade-in continues from there
  // without a jump to full.
  fade_->setStartValue(panel_->windowOpacity());
  fade_->setEndValue(0.0);
  connect(fade_, &QPropertyAnimation::finished, this, [this] { finishHide(); });
  fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuickPasteFullscreenBrowserWindow::finishHide() {
  panel_->hide();
  panel_->setWindowState(Qt::WindowNoState);
  // The fade-out leaves the opacity at 0, so it is restored here while the window is hidden.
  panel_->setWindowOpacity(1);
  view_->grid()->setShowsFooterByteCount(false);
  selected_.reset();
  onClose_ = nullptr;
  // Has to follow panel_->hide(), since it reads the panel's visibility. During a card drag the
  // window stays in use all the same.
  followWindowUse();
}

void QuickPasteFullscreenBrowserWindow::followWindowUse() {
  windowRelease_->setInUse(panel_->isVisible() || dragging_);
}

// Takes every key press and release, including those it has no action for, and returns false only
// for other event types.
bool QuickPasteFullscreenBrowserWindow::handleKeyEvent(QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return false;
  // The size pills show while ⌃ alone is held (inside Olvu ⌃ is the Super key). A modifier's
  // own press and release do not list it yet, or still list it.
  const Qt::KeyboardModifiers control =
      qtModifiersForShortcutFlags(ShortcutModifierFlag::kControl, KeyMappingContext::InApp);
  const bool controlKey = event.key() == Qt::Key_Meta || event.key() == Qt::Key_Super_L ||
                          event.key() == Qt::Key_Super_R;
  Qt::KeyboardModifiers held = event.modifiers();
  // Pressing the control key may arrive with no modifiers listed and still counts as held;
  // releasing it may arrive with it listed and no longer does. The comparison below is exact, so
  // adding Shift hides the sizes again.
  if (controlKey) held = event.type() == QEvent::KeyPress ? held | control : held & ~control;
  view_->grid()->setShowsFooterByteCount(
      shortcutFlagsForQtModifiers(held, KeyMappingContext::InApp) ==
      ShortcutModifierFlag::kControl);
  if (event.type() == QEvent::KeyRelease) return true;
  switch (event.key()) {
  case Qt::Key_Escape: {
    // Calls a copy, because the callback may lead back into hide() and finishHide(), which clear
    // onClose_ while it would still be running.
    const auto close = onClose_;
    if (close) close();
    hide(true);
    return true;
  }
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (selected_) pasteAndDismiss(*selected_);
    return true;
  default:
    return true; // typed letters reach nothing
  }
}

void QuickPasteFullscreenBrowserWindow::pasteAndDismiss(const QuickPasteItemSnapshot& item) {
  if (!host_.paste) return;
  // The item is read before it is pasted: the browser closes once it went through, and stays
  // (with the file-not-found banner) when it is gone or the paste failed.
  host_.paste(item, [self = QPointer(this), presentation = presentation_](bool pasted) {
    // The result may arrive late. It closes the browser only if the paste succeeded and the same
    // showing is still up: with a paste begun in presentation 3 and the browser reopened as 4,
    // nothing happens.
    if (!self || !pasted || presentation != self->presentation_ || !self->isVisible()) return;
    const auto close = self->onClose_;
    if (close) close();
    self->hide(true);
  });
}

} // namespace olvu
