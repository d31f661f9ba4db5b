/*
 * Translates the updater's delegate calls into phases and sends them through publish(). A check
 * needs a successful start() first. The install callback arrives in willInstallUpdateOnQuit(),
 * waits in coordinator_ and is taken out by installReadyUpdate().
 */
#include "diagnostics/olvu_update_controller.h"

namespace olvu {

OlvuUpdateController::OlvuUpdateController(Updater& updater,
                                           std::unique_ptr<OlvuUpdateScreens> userDriver)
    : updater_(updater), userDriver_(std::move(userDriver)) {
  updater_.setDelegate(this);
  updater_.setUserDriver(userDriver_.get());
}

OlvuUpdateController::~OlvuUpdateController() {
  // Both pointers are withdrawn here, before userDriver_ is destroyed, so the updater is not left
  // holding either.
  updater_.setDelegate(nullptr);
  updater_.setUserDriver(nullptr);
}

bool OlvuUpdateController::isNoUpdateError(const Error& error) {
  return error.domain == QLatin1String(Updater::kErrorDomain) &&
         error.code == Updater::kNoUpdateError;
}

void OlvuUpdateController::publish(OlvuAppUpdatePhase phase) {
  // Stored before the callback runs, so a listener that reads phase() sees the new value.
  phase_ = std::move(phase);
  if (onPhaseChange) onPhaseChange(phase_);
}

void OlvuUpdateController::start() {
  if (hasStarted_) return;
  if (updater_.start()) {
    hasStarted_ = true;
  } else {
    publish(OlvuAppUpdatePhase::failed());
  }
}

void OlvuUpdateController::checkForUpdates() {
  if (!hasStarted_ || !updater_.canCheckForUpdates()) return;
  // Published before the call: a report made during it would otherwise be overwritten by Checking.
  publish(OlvuAppUpdatePhase::checking());
  updater_.checkForUpdates();
}

void OlvuUpdateController::installReadyUpdate() {
  // Taking the handler out before running it means a second call cannot run it again.
  if (auto handler = std::exchange(coordinator_.installationHandler, nullptr)) {
    coordinator_.phase = OlvuAppUpdatePhase::idle();
    handler();
  }
  publish(coordinator_.phase);
}

void OlvuUpdateController::willDownloadUpdate(const UpdateItem& item) {
  publish(OlvuAppUpdatePhase::downloading(item.displayVersion));
}

// Still Downloading: the phase becomes ReadyToInstall only once an install callback is handed
// over.
void OlvuUpdateController::didDownloadUpdate(const UpdateItem& item) {
  publish(OlvuAppUpdatePhase::downloading(item.displayVersion));
}

void OlvuUpdateController::didFindValidUpdate(const UpdateItem&) {
  userDriver_->closeUpdateCheckWindow();
}

void OlvuUpdateController::failedToDownloadUpdate(const UpdateItem&, const Error&) {
  publish(OlvuAppUpdatePhase::failed());
}

void OlvuUpdateController::didNotFindUpdate(const Error&) {
  userDriver_->closeUpdateCheckWindow();
  publish(OlvuAppUpdatePhase::idle());
}

bool OlvuUpdateController::willInstallUpdateOnQuit(const UpdateItem& item,
                                                   std::function<void()> installImmediately) {
  coordinator_.installationHandler = std::move(installImmediately);
  coordinator_.phase = OlvuAppUpdatePhase::readyToInstall(item.displayVersion);
  publish(coordinator_.phase);
  return true;
}

void OlvuUpdateController::didAbort(const Error& error) {
  userDriver_->closeUpdateCheckWindow();
  // Finding no update leaves the phase alone here; didNotFindUpdate() or the end of the cycle sets
  // Idle.
  if (isNoUpdateError(error)) return;
  publish(OlvuAppUpdatePhase::failed());
}

void OlvuUpdateController::didFinishUpdateCycle(bool, const std::optional<Error>& error) {
  userDriver_->closeUpdateCheckWindow();
  // Settles only a check still open. A phase such as ReadyToInstall or Failed, set earlier in the
  // cycle, is kept.
  if (phase_.kind() != OlvuAppUpdatePhase::Kind::Checking) return;
  publish(!error || isNoUpdateError(*error) ? OlvuAppUpdatePhase::idle()
                                            : OlvuAppUpdatePhase::failed());
}

} // namespace olvu
