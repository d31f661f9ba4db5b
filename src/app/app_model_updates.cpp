// Software updates on the model: the update controller's phase and flags published for the
// panel's update prompt and the settings page, and the reminder of a downloaded update.
#include "app/app_model.h"
#include "app/olvu_runtime_environment.h"
#include "diagnostics/windows/olvu_app_update_reminder_alert.h"
#include "diagnostics/windows/olvu_update_user_driver.h"

#include <QPointer>
#include <QTimer>

namespace olvu {

// The update controller exists only when the environment supplies an updater, which is why the
// other methods here test that pointer first. The reminder controller is built either way and is
// used without a test, so this has to run before any reminder refresh.
void AppModel::makeOlvuAppUpdateControllers() {
  if (env_.updater) {
    olvuAppUpdateController_ = std::make_unique<OlvuUpdateController>(
        *env_.updater, std::make_unique<OlvuUpdateUserDriver>(*env_.updater));
  }
  olvuAppUpdateReminderController_ = std::make_unique<OlvuAppUpdateReminderController>(
      *env_.defaults, *env_.clock, QTimeZone::systemTimeZone(), presentOlvuAppUpdateReminderAlert,
      env_.wakeNotifier);
}

// Swaps the whole reminder controller rather than its presenter, so whatever the old one was
// tracking goes with it. A refresh already queued reads the member when it fires and therefore
// reaches the new controller.
void AppModel::setOlvuAppUpdateReminderAlertPresenter(
    OlvuAppUpdateReminderController::AlertPresenter presenter) {
  olvuAppUpdateReminderController_ = std::make_unique<OlvuAppUpdateReminderController>(
      *env_.defaults, *env_.clock, QTimeZone::systemTimeZone(), std::move(presenter),
      env_.wakeNotifier);
}

void AppModel::configureOlvuAppUpdates() {
  if (!olvuAppUpdateController_) return;
  QPointer self(this);
  // Installed before start() so that a phase reported during startup is not lost. The phase is
  // published first because the queued reminder refresh reads it back from the model.
  olvuAppUpdateController_->onPhaseChange = [self](const OlvuAppUpdatePhase& phase) {
    if (!self) return;
    self->olvuAppUpdatePhase.set(phase);
    self->refreshOlvuAppUpdateAvailability();
    self->scheduleOlvuAppUpdateReminderRefresh();
  };
  // Under tests the handler above stays connected but the updater is not started.
  if (OlvuRuntimeEnvironment::isRunningTests()) return;
  olvuAppUpdateController_->start();
  refreshOlvuAppUpdateAvailability();
  scheduleOlvuAppUpdateReminderRefresh();
}

void AppModel::refreshOlvuAppUpdateAvailability() {
  if (!olvuAppUpdateController_) return;
  const Updater& updater = olvuAppUpdateController_->updater();
  olvuAppUpdateAutomaticallyDownloads.set(updater.automaticallyDownloadsUpdates());
  olvuAppUpdateAllowsAutomaticDownloads.set(updater.allowsAutomaticUpdates());
  // Stays false until the controller has started, even if the updater itself already reports that
  // it can check.
  olvuAppUpdateCanCheckForUpdates.set(olvuAppUpdateController_->hasStarted() &&
                                      updater.canCheckForUpdates());
}

void AppModel::refreshOlvuAppUpdateReminder() {
  QPointer self(this);
  olvuAppUpdateReminderController_->update(olvuAppUpdatePhase(),
                                           olvuAppUpdateAutomaticallyDownloads(), [self] {
                                             if (self) self->installReadyOlvuAppUpdate();
                                           });
}

void AppModel::installReadyOlvuAppUpdate() {
  if (!olvuAppUpdateController_) return;
  olvuAppUpdateController_->installReadyUpdate();
  refreshOlvuAppUpdateAvailability();
}

void AppModel::scheduleOlvuAppUpdateReminderRefresh() {
  // A zero timer runs from the event loop, after the current phase callback has returned. Calls
  // are not merged: two in a row queue two refreshes.
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (self) self->refreshOlvuAppUpdateReminder();
  });
}

} // namespace olvu
