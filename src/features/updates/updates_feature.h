#pragma once

#include "diagnostics/olvu_app_update_phase.h"
#include "diagnostics/olvu_app_update_reminder_controller.h"
#include "diagnostics/olvu_update_controller.h"
#include "foundation/published.h"
#include "lifecycle/feature.h"

#include <QObject>

#include <memory>

namespace olvu {

class Clock;
class Preferences;
class SystemWakeNotifier;
class Updater;

// Software updates as a feature of the app: the update controller's phase and flags published
// for the panel's update prompt and the settings page, and the reminder of a downloaded
// update. GUI thread.
class UpdatesFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // `updater` none: no update controller, updates are never checked. `startsUpdater` false:
  // the controller is wired but the updater is not started.
  UpdatesFeature(Updater* updater, Preferences& defaults, Clock& clock,
                 SystemWakeNotifier* wakeNotifier, bool startsUpdater);
  ~UpdatesFeature() override;

  // The updater's phase and flags (checking needs a started updater).
  Published<OlvuAppUpdatePhase> olvuAppUpdatePhase{OlvuAppUpdatePhase::idle()};
  Published<bool> olvuAppUpdateAutomaticallyDownloads{true};
  Published<bool> olvuAppUpdateAllowsAutomaticDownloads{true};
  Published<bool> olvuAppUpdateCanCheckForUpdates{false};

  OlvuUpdateController* olvuAppUpdateController() const { return controller_.get(); }
  OlvuAppUpdateReminderController& olvuAppUpdateReminderController() const { return *reminder_; }
  // Reads the updater's flags again; feeds the reminder now or on a later turn of the event
  // loop.
  void refreshOlvuAppUpdateAvailability();
  void refreshOlvuAppUpdateReminder();
  void scheduleOlvuAppUpdateReminderRefresh();
  // A downloaded update waits to be installed (the panel's restart capsule), and its install.
  bool olvuAppUpdateIsReadyToInstall() const {
    return olvuAppUpdatePhase().kind() == OlvuAppUpdatePhase::Kind::ReadyToInstall;
  }
  void installReadyOlvuAppUpdate();
  // Tests replace the reminder's alert.
  void
  setOlvuAppUpdateReminderAlertPresenter(OlvuAppUpdateReminderController::AlertPresenter presenter);

  // The controller is wired (and the updater started) by the start-up task; the reminder is
  // fed again whenever Olvu becomes the active application.
  void started(AppContext& context) override;
  void appActivated(AppContext& context) override;

private:
  Preferences& defaults_;
  Clock& clock_;
  SystemWakeNotifier* wakeNotifier_;
  bool startsUpdater_;
  std::unique_ptr<OlvuUpdateController> controller_;
  std::unique_ptr<OlvuAppUpdateReminderController> reminder_;
};

} // namespace olvu
