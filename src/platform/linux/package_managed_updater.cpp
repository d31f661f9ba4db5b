/*
 * Plays through an update check whose outcome is fixed. checkForUpdates marks the check as
 * running, shows it through the driver and posts finishCheck to the event loop, which reports the
 * error to the delegate and the driver. The check ends when the driver acknowledges that or
 * cancels. A generation number ties each callback to its own check.
 */
#include "platform/linux/package_managed_updater.h"

#include "foundation/app_localization.h"

#include <QPointer>
#include <QTimer>

namespace olvu {

Error PackageManagedUpdater::noUpdateError() {
  return Error{QString::fromLatin1(kErrorDomain), kNoUpdateError,
               AppLocalization::currentString(QString::fromUtf8(kUpdatedByPackageManagerText))};
}

Expected<void> PackageManagedUpdater::start() {
  started_ = true;
  return {};
}

void PackageManagedUpdater::checkForUpdates() {
  if (!canCheckForUpdates()) return;
  checking_ = true;
  const quint64 generation = ++checkGeneration_;
  QPointer self(this);
  if (driver_) {
    driver_->showUserInitiatedUpdateCheck([self, generation] {
      if (!self || self->checkGeneration_ != generation) return;
      // With generation 5 pending, this makes it 6, so the posted finishCheck(5) and a repeated
      // cancel both return early.
      ++self->checkGeneration_;
      self->checking_ = false;
      if (self->delegate_) self->delegate_->didFinishUpdateCycle(true, std::nullopt);
    });
  }
  QTimer::singleShot(0, this, [self, generation] {
    if (self) self->finishCheck(generation);
  });
}

void PackageManagedUpdater::finishCheck(quint64 generation) {
  if (generation != checkGeneration_ || !checking_) return;
  const Error error = noUpdateError();
  if (delegate_) delegate_->didNotFindUpdate(error);
  QPointer self(this);
  auto acknowledge = [self, generation, error] {
    if (!self || self->checkGeneration_ != generation) return;
    self->checking_ = false;
    if (self->delegate_) self->delegate_->didFinishUpdateCycle(true, error);
  };
  if (driver_) {
    driver_->showUpdateNotFound(error, kReasonUpdatedByPackageManager, acknowledge);
  } else {
    // With no driver to acknowledge, the cycle must end here, or checking_ would stay true and
    // block later checks.
    acknowledge();
  }
}

} // namespace olvu
