/*
 * Runs one permission guide at a time through the callbacks in its environment. present() opens
 * the page and starts the timer; timer ticks and activations queue refresh(), which asks for the
 * grant first and only then looks for the window to place the card. dismiss() returns everything
 * to the idle state.
 */
#include "features/onboarding/permission_guide_assistant.h"

#include <QGuiApplication>

namespace olvu {

PermissionGuideAssistant::PermissionGuideAssistant(PermissionGuideEnvironment environment,
                                                   QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &PermissionGuideAssistant::scheduleRefresh);
}

PermissionGuideAssistant::~PermissionGuideAssistant() {
  timer_.stop();
  disconnect(activation_);
}

void PermissionGuideAssistant::present(PermissionGuidePanel panel, std::optional<QRect> source,
                                       std::function<bool()> check,
                                       std::function<void()> onGranted) {
  // Ends a running guide without its grant handling, and has to come before the new values are
  // stored because it clears them.
  dismiss();
  if (env_.setRelaunchDeadline) env_.setRelaunchDeadline(PermissionGuide::kRelaunchWindowSeconds);
  source_ = source;
  check_ = std::move(check);
  onGranted_ = std::move(onGranted);
  didPresent_ = false;
  didSee_ = false;
  // Guards against a card's close callback arriving after the assistant is gone.
  QPointer<PermissionGuideAssistant> self(this);
  if (env_.makeCard)
    card_ = env_.makeCard(panel, [self] {
      if (self) self->dismiss();
    });
  if (env_.openSettings) env_.openSettings(PermissionGuide::kAuthorizationPage);
  timer_.start();
  if (qGuiApp)
    activation_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                          [this](Qt::ApplicationState state) {
                            if (state == Qt::ApplicationActive) scheduleRefresh();
                          });
  refresh();
}

void PermissionGuideAssistant::dismiss() {
  if (env_.setRelaunchDeadline) env_.setRelaunchDeadline(std::nullopt);
  timer_.stop();
  disconnect(activation_);
  if (card_) {
    card_->hide();
    card_.reset();
  }
  source_.reset();
  check_ = nullptr;
  onGranted_ = nullptr;
  didPresent_ = false;
  didSee_ = false;
}

void PermissionGuideAssistant::scheduleRefresh() {
  QMetaObject::invokeMethod(this, &PermissionGuideAssistant::refresh, Qt::QueuedConnection);
}

void PermissionGuideAssistant::refresh() {
  // A queued refresh can arrive after dismiss(); with no timer and no card it does nothing.
  if (!timer_.isActive() && !card_) return;
  if (check_ && check_()) {
    // Taken out first, because dismiss() clears the member. The shorter deadline follows for the
    // same reason, and the handler runs last so that it may start another guide.
    std::function<void()> granted = std::move(onGranted_);
    dismiss();
    if (env_.setRelaunchDeadline)
      env_.setRelaunchDeadline(PermissionGuide::kRelaunchAfterGrantSeconds);
    if (granted) granted();
    return;
  }
  const std::optional<PermissionGuideWindowSnapshot> window =
      env_.locateWindow ? env_.locateWindow() : std::nullopt;
  if (!window) {
    // A window that was never seen may still be opening, so the guide waits with its card hidden.
    if (didPresent_ || didSee_) {
      if (env_.revealSettings) env_.revealSettings();
      dismiss();
    } else if (card_) {
      card_->hide();
    }
    return;
  }
  didSee_ = true;
  const QPoint origin = PermissionGuide::anchoredOrigin(window->frame, window->visibleFrame);
  if (!didPresent_) {
    if (card_) card_->present(source_, QRect(origin, PermissionGuide::kCardSize));
    didPresent_ = true;
  } else if (card_) {
    card_->moveTo(origin);
  }
}

} // namespace olvu
