/*
 * Keeps one floating window in step with the candidate it is given. show places the window and
 * starts a repeating timer; its ticks measure the pointer's distance to the dot and, when the
 * state changes, expand or collapse the view and recut the window. A press in the view comes back
 * through triggerCopy, which hides first and then runs the copy action. A set candidate_ is what
 * counts as shown, since window and view outlive hide.
 */
#include "features/selectedtext/selected_text_copy_controller.h"

#include "features/magicfollow/magic_follow_policy.h"
#include "features/selectedtext/selected_text_copy_button_view.h"
#include "platform/panel_window_system.h"
#include "platform/screens.h"
#include "ui/floating_panel.h"

#include <QLayout>
#include <QPainterPath>
#include <QWindow>

#include <cmath>

namespace olvu {

// The screens, window system and clock are held by reference and must outlive the controller.
SelectedTextCopyController::SelectedTextCopyController(
    Screens& screens, PanelWindowSystem& windows, Clock& clock,
    std::function<QString(const QString&)> localized, QObject* parent)
    : QObject(parent), screens_(screens), windows_(windows), clock_(clock),
      localized_(std::move(localized)) {}

SelectedTextCopyController::~SelectedTextCopyController() {
  hide();
  // The view goes with its parent window. If the window is already destroyed, the QPointer yields
  // null and the delete does nothing.
  delete window_.data();
}

QWidget* SelectedTextCopyController::panel() const {
  return candidate_ ? window_.data() : nullptr;
}

SelectedTextCopyButtonView* SelectedTextCopyController::view() const {
  return candidate_ ? view_.data() : nullptr;
}

void SelectedTextCopyController::show(const SelectedTextCopyCandidate& candidate,
                                      CopyAction onCopy) {
  // For an equal candidate the new onCopy is dropped too: the action given first stays in force.
  if (candidate_ == candidate) return;
  hide();
  candidate_ = candidate;
  onCopy_ = std::move(onCopy);
  const auto localized = [this](const QString& key) { return localized_ ? localized_(key) : key; };
  const QString title = localized(QStringLiteral("复制"));
  // Measured once per title (it changes only with the interface language).
  if (title != measuredTitle_) {
    measuredTitle_ = title;
    measuredSize_ = SelectedTextCopyPolicy::copyButtonSize(title);
  }
  const QSizeF size = measuredSize_;
  const QPointF anchor = candidate.presentationAnchor;
  frame_ = SelectedTextCopyPolicy::panelFrame(
      anchor, candidate.placement, size,
      MagicFollowPolicy::visibleFrameAt(screens_.displays(), anchor));

  // One window and one view serve every candidate: building either for each selection would
  // cost the GUI thread more than everything else a mouse-up does.
  if (!window_) {
    window_ = FloatingPanel::createPointerToolWindow(QStringLiteral("Olvu Copy Button"));
    Clock* clock = &clock_;
    auto* view = new SelectedTextCopyButtonView(
        candidate.placement, title, localized(QStringLiteral("复制所选文字")), size,
        [clock] { return clock->monotonic(); }, window_);
    window_->layout()->addWidget(view);
    // The callback lives in the view, so it holds the controller weakly.
    QPointer<SelectedTextCopyController> self(this);
    view->onPrimaryMouseDown = [self] {
      if (self) self->triggerCopy();
    };
    view_ = view;
  } else {
    // hide leaves the view as it was, perhaps expanded; present collapses it to agree with
    // copyButtonVisible_, which hide has reset.
    view_->present(candidate.placement, title, localized(QStringLiteral("复制所选文字")), size);
  }
  QWidget* panel = window_;
  QPointer<SelectedTextCopyController> self(this);
  panel->setGeometry(ScreenSpace::toQt(*frame_, screens_.primaryQtGeometry()).toRect());
  (void)panel->winId();
  // The dot lets clicks through until it expands.
  panel->windowHandle()->setFlag(Qt::WindowTransparentForInput, true);
  // The handle exists because winId() above forces the native window into being. Preparing and
  // shaping precede show, so the window does not appear uncut.
  windows_.prepareFloatingPanel(panel->windowHandle(), true);
  applyShape();
  panel->show();
  panel->raise();
  proximityTimer_ = clock_.createTimer(Timer::Mode::Repeating, [self] {
    if (self) self->updateCopyButtonVisibility();
  });
  proximityTimer_->start(kProximityTick);
}

void SelectedTextCopyController::triggerCopy() {
  if (!candidate_) return;
  // Both are copied out because hide clears them. With the state already cleared, the action may
  // safely lead to another show or hide.
  const SelectedTextCopyCandidate copied = *candidate_;
  CopyAction action = onCopy_;
  hide();
  if (action) action(copied);
}

void SelectedTextCopyController::hide() {
  proximityTimer_.reset();
  // Hidden, not deleted: the view's own press handler may still be running below this call.
  if (window_) window_->hide();
  candidate_.reset();
  frame_.reset();
  copyButtonVisible_ = false;
  onCopy_ = nullptr;
}

void SelectedTextCopyController::updateCopyButtonVisibility() {
  if (!window_ || !candidate_ || !frame_) return;
  // The pointer arrives in Qt's space and must be converted before it is compared with frame_.
  const QPointF pointer =
      ScreenSpace::fromQt(windows_.latestPointerPosition(), screens_.primaryQtGeometry());
  const QPointF dot = SelectedTextCopyPolicy::dotCentre(*frame_, candidate_->placement);
  const double distance = std::hypot(pointer.x() - dot.x(), pointer.y() - dot.y());
  // Passing the current state keeps the button from flickering at the border: at a distance of 45,
  // between the two limits, a dot stays a dot and a button stays a button.
  const bool visible = SelectedTextCopyPolicy::isExpanded(distance, copyButtonVisible_);
  if (visible == copyButtonVisible_) return;
  copyButtonVisible_ = visible;
  // Reduced motion is read at each change: the desktop's preference may change meanwhile.
  if (SelectedTextCopyButtonView* v = view())
    v->setExpanded(visible, windows_.isCompositing() && !windows_.prefersReducedMotion());
  // Without a compositor the view has jumped rather than sprung, so the new mask matches what it
  // now paints.
  applyShape();
  // Runs last because the listener may cause the candidate to be hidden or replaced.
  if (visible && onExpanded) onExpanded();
}

// Without a compositor the window is cut to what it paints (the dot, or the capsule once
// expanded): the rest would show black.
void SelectedTextCopyController::applyShape() {
  if (!window_ || !frame_ || !candidate_) return;
  const QSizeF size = frame_->size();
  QPainterPath shape;
  if (copyButtonVisible_) {
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), 18, 18);
  } else {
    const double d = SelectedTextCopyPolicy::kDot;
    const double x =
        candidate_->placement == SelectedTextCopyPlacement::rightOfPointer ? 0 : size.width() - d;
    // Half a unit wider than the dot on each side, to spare its smoothed rim: a dot of 10 in a
    // panel 36 high is cut from 12.5 to 23.5.
    shape.addRoundedRect(QRectF(x - 0.5, size.height() / 2 - d / 2 - 0.5, d + 1, d + 1), 5.5, 5.5);
  }
  FloatingPanel::applyShapeMask(*window_, windows_, shape);
}

} // namespace olvu
