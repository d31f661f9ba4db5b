/*
 * Runs one window through showing, folding and content release. present() installs content and
 * frame; hide() either jumps to the collapsed frame or starts a ticker whose stepHide() moves and
 * fades the window, and both ways end in cleanupPresentation(), which also starts the teardown
 * timer. The flag applyingProgrammaticPosition_ brackets the controller's own setGeometry() calls,
 * so that eventFilter() reports only the other moves.
 */
#include "quickpaste/panel/quick_paste_recent_apps_drawer_panel_controller.h"

#include "foundation/clock.h"
#include "quickpaste/panel/keyable_panel.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"

#include <QEvent>
#include <QRegion>
#include <QVBoxLayout>

namespace olvu {
namespace {

constexpr std::chrono::milliseconds kFrameInterval{16};

QRect interpolated(const QRect& from, const QRect& to, double t) {
  // Rounds each value on its own: from 100 to 300 at t = 0.25 gives 150. At 0 the result is
  // `from`, at 1 it is `to`.
  const auto mix = [t](int a, int b) { return a + qRound((b - a) * t); };
  return QRect(QPoint(mix(from.left(), to.left()), mix(from.top(), to.top())),
               QSize(mix(from.width(), to.width()), mix(from.height(), to.height())));
}

} // namespace

QuickPasteRecentAppsDrawerPanelController::QuickPasteRecentAppsDrawerPanelController(
    Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), panel_(std::make_unique<KeyablePanel>()) {
  panel_->setWindowFlag(Qt::WindowStaysOnTopHint);
  panel_->resize(kInitialSize);
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  setContent(std::make_unique<QWidget>());
  // Called by hand because the event filter, which renews the mask on a resize, is installed only
  // after this.
  applyWindowCornerMask();
  panel_->installEventFilter(this);
  hideTicker_ = clock_.createTimer(Timer::Mode::Repeating, [this] { stepHide(); });
  teardown_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    // present() stops this timer, but scheduleContentTeardownIfIdle() can also be called while the
    // drawer is visible; the check keeps the content then.
    if (!isVisible()) setContent(std::make_unique<QWidget>());
  });
}

QuickPasteRecentAppsDrawerPanelController::~QuickPasteRecentAppsDrawerPanelController() {
  // Members are destroyed in reverse order, so presentation_ and content_ go before panel_. Events
  // sent while the window is torn down must not reach eventFilter() by then.
  panel_->removeEventFilter(this);
}

bool QuickPasteRecentAppsDrawerPanelController::isVisible() const {
  return panel_->isVisible();
}

void QuickPasteRecentAppsDrawerPanelController::setContent(std::unique_ptr<QWidget> content) {
  if (content_) {
    panel_->layout()->removeWidget(content_);
    // Deferred, so a widget whose own event handler led to this replacement can finish before it
    // is deleted.
    content_->deleteLater();
  }
  content_ = content.get();
  // The layout makes the panel the parent and so the owner; content_ only observes and turns null
  // if the widget dies.
  panel_->layout()->addWidget(content.release());
}

void QuickPasteRecentAppsDrawerPanelController::present(Presentation presentation,
                                                        std::unique_ptr<QWidget> content) {
  // Without these stops a fold under way would keep pulling the window to its collapsed frame and
  // then hide it, and a waiting teardown could outlive the new showing.
  hideTicker_->stop();
  teardown_->stop();
  // A null `content` keeps the widget already hosted.
  if (content) setContent(std::move(content));
  presentation_ = std::move(presentation);
  panel_->keyHandler = presentation_->keyHandler;
  applyingProgrammaticPosition_ = true;
  panel_->setGeometry(presentation_->expandedFrame);
  applyingProgrammaticPosition_ = false;
  // Undoes the partial fade of a hide that was interrupted.
  panel_->setWindowOpacity(1);
  applyWindowCornerMask();
  panel_->show();
  panel_->raise();
}

void QuickPasteRecentAppsDrawerPanelController::hide(bool animated) {
  if (!isVisible()) {
    presentation_.reset();
    return;
  }
  // Without a presentation there is no collapsed frame to fold to, so a visible window is closed
  // at once.
  if (!presentation_) {
    cleanupPresentation();
    return;
  }
  if (!animated) {
    applyingProgrammaticPosition_ = true;
    panel_->setGeometry(presentation_->collapsedFrame);
    applyingProgrammaticPosition_ = false;
    panel_->setWindowOpacity(0);
    cleanupPresentation();
    return;
  }
  if (hideTicker_->isActive()) return; // already folding away
  // The fold starts where the window is now, not at expandedFrame, because it may have been moved
  // since.
  hideFrom_ = panel_->geometry();
  hideProgress_.set(0);
  hideProgress_.animate(1, Easing::easeInOut(kHideDuration.count() / 1000.0), clock_.monotonic());
  hideTicker_->start(kFrameInterval);
}

void QuickPasteRecentAppsDrawerPanelController::stepHide() {
  const auto now = clock_.monotonic();
  const double t = hideProgress_.valueAt(now);
  // The value is applied before the end is checked, so the last tick still sets frame and opacity.
  // At t = 0.25 the window is a quarter of the way and 0.75 opaque.
  if (presentation_) {
    applyingProgrammaticPosition_ = true;
    panel_->setGeometry(interpolated(hideFrom_, presentation_->collapsedFrame, t));
    applyingProgrammaticPosition_ = false;
  }
  panel_->setWindowOpacity(1 - t);
  if (hideProgress_.isRunning(now)) return;
  hideTicker_->stop();
  cleanupPresentation();
}

void QuickPasteRecentAppsDrawerPanelController::cleanupPresentation() {
  hideTicker_->stop();
  panel_->hide();
  // Restored only after hide(), or the faded window would flash at full opacity.
  panel_->setWindowOpacity(1);
  panel_->keyHandler = nullptr;
  presentation_.reset();
  scheduleContentTeardownIfIdle(kContentTeardownDelay);
}

void QuickPasteRecentAppsDrawerPanelController::scheduleContentTeardownIfIdle(
    std::chrono::milliseconds delay) {
  // A new call replaces the waiting one, so the delay counts from the latest.
  teardown_->stop();
  teardown_->start(delay);
}

void QuickPasteRecentAppsDrawerPanelController::applyWindowCornerMask() {
  // The rounded shape cuts the window itself: the drawer looks the same with or without a
  // compositor.
  const QPainterPath outline =
      QuickPastePreviewPanelCornerRadii::uniform(kCornerRadius).path(QRectF(panel_->rect()));
  // A mask is a region of whole pixels that does not scale with the window, so it has to be
  // rebuilt for each size.
  panel_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

// Only observes: returning false lets the panel handle its events as usual.
bool QuickPasteRecentAppsDrawerPanelController::eventFilter(QObject* watched, QEvent* event) {
  if (watched != panel_.get()) return false;
  if (event->type() == QEvent::Resize) applyWindowCornerMask();
  if (event->type() == QEvent::Move && isVisible() && !applyingProgrammaticPosition_ &&
      presentation_ && presentation_->positionDidChange)
    presentation_->positionDidChange(panel_->pos());
  return false;
}

} // namespace olvu
