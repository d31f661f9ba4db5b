#pragma once

#include "diagnostics/olvu_app_update_phase.h"
#include "platform/updater.h"

#include <functional>
#include <memory>

namespace olvu {

// The screens the updater shows through (the check panel, the "up to date" message), as the
// controller needs them: it closes the check panel on every outcome. The windows live in
// diagnostics/windows (`OlvuUpdateUserDriver`).
class OlvuUpdateScreens : public UpdaterUserDriver {
public:
  // Closes the check panel, if one is open, dropping its cancel callback without calling it.
  virtual void closeUpdateCheckWindow() = 0;
};

// The application's side of the updater: starts it once, offers a check the user asked for
// and the installation of a downloaded update, and turns the updater's reports into phase
// changes. Every change is stored in `phase()` and then given to `onPhaseChange` (also when
// it equals the previous one). GUI thread; lives as long as the model.
class OlvuUpdateController final : public UpdaterDelegate {
public:
  // `updater` outlives the controller. `userDriver` is the one the updater shows its
  // screens through; the controller closes its check panel on every outcome.
  OlvuUpdateController(Updater& updater, std::unique_ptr<OlvuUpdateScreens> userDriver);
  ~OlvuUpdateController() override;

  Updater& updater() const { return updater_; }
  OlvuUpdateScreens& userDriver() const { return *userDriver_; }
  const OlvuAppUpdateInstallCoordinator& installCoordinator() const { return coordinator_; }
  bool hasStarted() const { return hasStarted_; }
  const OlvuAppUpdatePhase& phase() const { return phase_; }
  std::function<void(const OlvuAppUpdatePhase&)> onPhaseChange;

  // Starts the updater once; a failed start reports `failed` and may be tried again.
  void start();
  // A check the user asked for, when the updater has started and can check now.
  void checkForUpdates();
  // Runs the kept installation callback, if any, and republishes the coordinator's phase.
  void installReadyUpdate();

  // UpdaterDelegate.
  void willDownloadUpdate(const UpdateItem& item) override;
  void didDownloadUpdate(const UpdateItem& item) override;
  void didFindValidUpdate(const UpdateItem& item) override;
  void failedToDownloadUpdate(const UpdateItem& item, const Error& error) override;
  void didNotFindUpdate(const Error& error) override;
  bool willInstallUpdateOnQuit(const UpdateItem& item,
                               std::function<void()> installImmediately) override;
  void didAbort(const Error& error) override;
  void didFinishUpdateCycle(bool userInitiated, const std::optional<Error>& error) override;

  // The updater's "no update found", which is an outcome and not a failure.
  static bool isNoUpdateError(const Error& error);

private:
  void publish(OlvuAppUpdatePhase phase);

  Updater& updater_;
  std::unique_ptr<OlvuUpdateScreens> userDriver_;
  OlvuAppUpdateInstallCoordinator coordinator_;
  bool hasStarted_ = false;
  OlvuAppUpdatePhase phase_;
};

} // namespace olvu
