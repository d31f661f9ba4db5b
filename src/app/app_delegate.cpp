/*
 * Joins two start-up events that may come in either order, start() from the event loop and
 * configure() with the built model. Both end by trying the same two steps, which do nothing until
 * the other event has happened: starting the services and scheduling the first-launch guide.
 * Requests arriving as notifications are put off to a later turn of the event loop, and
 * aboutToQuit() decides whether a new instance follows.
 */
#include "app/app_delegate.h"

#include "app/status_bar_controller.h"
#include "foundation/app_localization.h"

#include "app/app_model.h"
#include "features/history/clipboard_recording.h"
#include "foundation/notification_center.h"
#include "foundation/preferences.h"
#include "platform/system_log.h"

#include <QGuiApplication>
#include <QTimer>

namespace olvu {

namespace {
AppDelegate* g_shared = nullptr;
constexpr std::chrono::milliseconds kOnboardingDelay{350};
} // namespace

// The dialogs ask for their locale through a lambda because the model only arrives with
// configure(); until then the default locale answers.
AppDelegate::AppDelegate(AppDelegateEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)),
      fileDialogs_([this] { return appModel_ ? appModel_->interfaceLocale() : QLocale(); }) {
  g_shared = this;
}

AppDelegate::~AppDelegate() {
  NotificationCenter::defaultCenter().removeObserver(openSettingsObserver_);
  NotificationCenter::defaultCenter().removeObserver(openFirstLaunchOnboardingObserver_);
  // A delegate made later may have taken the pointer over, and then it keeps it.
  if (g_shared == this) g_shared = nullptr;
}

AppDelegate* AppDelegate::shared() {
  return g_shared;
}

void AppDelegate::start() {
  started_ = true;
  if (env_.recordSessionStart) env_.recordSessionStart();
  // Accessory: there is no main window, and closing any window never ends the process.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  NotificationCenter& center = NotificationCenter::defaultCenter();
  openSettingsObserver_ =
      center.observe(Notifications::kOpenSettings, this,
                     [this](const Notification&) { scheduleOpenSettingsWindow(); });
  openFirstLaunchOnboardingObserver_ =
      center.observe(Notifications::kOpenFirstLaunchOnboarding, this, [this](const Notification&) {
        QTimer::singleShot(0, this, [this] { presentFirstLaunchOnboarding(); });
      });
  scheduleFirstLaunchOnboardingPresentation();
  startWhenBothGatesAreOpen();
}

void AppDelegate::configure(AppModel& appModel,
                            std::shared_ptr<persistence::ModelContainer> modelContainer) {
  appModel_ = &appModel;
  modelContainer_ = std::move(modelContainer);
  observeAppModel(appModel);
  // A second configure() replaces the model and its observer but keeps the status item already
  // made.
  if (!statusBarController_ && env_.makeStatusBarController)
    statusBarController_ = env_.makeStatusBarController(appModel);
  startWhenBothGatesAreOpen();
  scheduleFirstLaunchOnboardingPresentation();
}

void AppDelegate::observeAppModel(AppModel& appModel) {
  // Without this, configuring again would leave the earlier model's subscription running beside
  // the new one.
  disconnect(languageObserver_);
  // Runs now (before the status item exists, which titles itself) and after each change.
  languageObserver_ = appModel.interfaceLanguagePreference.observe(this, [this] {
    if (appModel_) qtTranslations_.apply(appModel_->interfaceLanguagePreference());
    if (auto* item = qobject_cast<StatusBarController*>(statusBarController_.get());
        item && appModel_)
      item->setToolTip(AppLocalization::string(QStringLiteral("快速粘贴"),
                                               appModel_->interfaceLanguagePreference()));
  });
}

void AppDelegate::startWhenBothGatesAreOpen() {
  // Whichever of start() and configure() comes second gets past this test, and the flag keeps
  // launchCompleted() from being emitted twice.
  if (!started_ || !appModel_ || diskSpaceMonitoringStarted_) return;
  diskSpaceMonitoringStarted_ = true;
  if (!env_.runningTests) appModel_->recording().startDiskSpaceMonitoring();
  Q_EMIT launchCompleted();
}

void AppDelegate::scheduleOpenSettingsWindow() {
  // Never inside the notification callback itself.
  QTimer::singleShot(0, this, [this] {
    // The model is tested when the timer fires, not when it is set, since it may be destroyed in
    // between.
    if (appModel_ && env_.openSettingsWindow) env_.openSettingsWindow(*appModel_);
  });
}

bool AppDelegate::onboardingCompleted() const {
  return env_.defaults->boolean(kFirstLaunchOnboardingCompletedKey).value_or(false);
}

void AppDelegate::scheduleFirstLaunchOnboardingPresentation() {
  if (!started_ || !appModel_ || onboardingCompleted()) return;
  // A timer still running is left alone, so a repeated call does not push the guide back.
  if (isFirstLaunchOnboardingScheduled()) return;
  onboardingTimer_ = env_.clock->createTimer(Timer::Mode::SingleShot, [this] {
    // One more turn takes the guide out of the timer's callback; the conditions are tested again
    // because they may have changed during the delay.
    QTimer::singleShot(0, this, [this] {
      if (started_ && appModel_ && !onboardingCompleted()) presentFirstLaunchOnboarding();
    });
  });
  onboardingTimer_->start(kOnboardingDelay);
}

void AppDelegate::presentFirstLaunchOnboarding() {
  // Completion is not tested here, so the notification can bring the guide back after it was
  // finished.
  if (!started_ || !appModel_ || !env_.presentFirstLaunchOnboarding) return;
  // The guide may call back after the delegate is gone, hence the weak pointer.
  QPointer self(this);
  env_.presentFirstLaunchOnboarding(*appModel_, [self] {
    if (self) self->env_.defaults->set(kFirstLaunchOnboardingCompletedKey, true);
  });
}

void AppDelegate::aboutToQuit() {
  // A quit while Olvu is active was asked for inside the app: it never relaunches.
  const bool active = env_.isApplicationActive && env_.isApplicationActive();
  if (active) systemPermissionRelaunchDeadline.reset();
  // The reason keeps the name the diagnostics records have always carried.
  const QString reason = QStringLiteral("applicationWillTerminate");
  if (env_.recordTermination) env_.recordTermination(reason);
  if (active) return;
  // The deadline itself is already too late: with 12:05:00, a quit at 12:04:59 relaunches and one
  // at 12:05:00 does not.
  if (!systemPermissionRelaunchDeadline || *systemPermissionRelaunchDeadline <= env_.clock->now())
    return;
  if (env_.scheduleRelaunch) {
    if (auto scheduled = env_.scheduleRelaunch(); !scheduled) {
      SystemLog::error(QStringLiteral("app"),
                       QStringLiteral("Failed to schedule system-permission relaunch: %1")
                           .arg(scheduled.error().description));
    }
  }
  // Cleared even when scheduling failed, so a second call does not try again.
  systemPermissionRelaunchDeadline.reset();
}

} // namespace olvu
