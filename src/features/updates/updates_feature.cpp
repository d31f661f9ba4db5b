/*
 * Passes the updater's phase and flags on to published values and feeds them to the reminder about
 * a downloaded update. A phase change stores the phase, rereads the flags and queues a reminder
 * refresh; activation of the app refreshes the reminder at once. Without an updater there is no
 * controller, so nothing here changes the published values, while the reminder is still fed.
 */
#include "features/updates/updates_feature.h"

#include "diagnostics/windows/olvu_app_update_reminder_alert.h"
#include "diagnostics/windows/olvu_update_user_driver.h"

#include <QPointer>
#include <QTimeZone>
#include <QTimer>

namespace olvu {

UpdatesFeature::UpdatesFeature(Updater* updater, Preferences& defaults, Clock& clock,
                               SystemWakeNotifier* wakeNotifier, bool startsUpdater)
    : defaults_(defaults), clock_(clock), wakeNotifier_(wakeNotifier),
      startsUpdater_(startsUpdater) {
  if (updater) {
    controller_ = std::make_unique<OlvuUpdateController>(
        *updater, std::make_unique<OlvuUpdateUserDriver>(*updater));
  }
  // This call creates reminder_, which refreshOlvuAppUpdateReminder() relies on, so it must stay
  // in the constructor.
  setOlvuAppUpdateReminderAlertPresenter(presentOlvuAppUpdateReminderAlert);
}

UpdatesFeature::~UpdatesFeature() = default;

void UpdatesFeature::setOlvuAppUpdateReminderAlertPresenter(
    OlvuAppUpdateReminderController::AlertPresenter presenter) {
  reminder_ = std::make_unique<OlvuAppUpdateReminderController>(
      defaults_, clock_, QTimeZone::systemTimeZone(), std::move(presenter), wakeNotifier_);
}

void UpdatesFeature::started(AppContext&) {
  if (!controller_) return;
  QPointer self(this);
  // Wired before start(), so that a phase reported while the updater starts is already published.
  controller_->onPhaseChange = [self](const OlvuAppUpdatePhase& phase) {
    if (!self) return;
    self->olvuAppUpdatePhase.set(phase);
    self->refreshOlvuAppUpdateAvailability();
    self->scheduleOlvuAppUpdateReminderRefresh();
  };
  if (!startsUpdater_) return;
  controller_->start();
  refreshOlvuAppUpdateAvailability();
  scheduleOlvuAppUpdateReminderRefresh();
}

void UpdatesFeature::appActivated(AppContext&) {
  refreshOlvuAppUpdateReminder();
}

void UpdatesFeature::refreshOlvuAppUpdateAvailability() {
  if (!controller_) return;
  const Updater& updater = controller_->updater();
  olvuAppUpdateAutomaticallyDownloads.set(updater.automaticallyDownloadsUpdates());
  olvuAppUpdateAllowsAutomaticDownloads.set(updater.allowsAutomaticUpdates());
  // Until the controller has started the flag stays false, whatever the updater would answer.
  olvuAppUpdateCanCheckForUpdates.set(controller_->hasStarted() && updater.canCheckForUpdates());
}

void UpdatesFeature::refreshOlvuAppUpdateReminder() {
  QPointer self(this);
  reminder_->update(olvuAppUpdatePhase(), olvuAppUpdateAutomaticallyDownloads(), [self] {
    if (self) self->installReadyOlvuAppUpdate();
  });
}

void UpdatesFeature::installReadyOlvuAppUpdate() {
  if (!controller_) return;
  controller_->installReadyUpdate();
  refreshOlvuAppUpdateAvailability();
}

void UpdatesFeature::scheduleOlvuAppUpdateReminderRefresh() {
  // Runs once control is back in the event loop, so the reminder is not updated from inside the
  // controller's phase callback.
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (self) self->refreshOlvuAppUpdateReminder();
  });
}

} // namespace olvu
