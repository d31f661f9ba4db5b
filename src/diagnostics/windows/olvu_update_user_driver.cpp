/*
 * Shows the screens of a user-started update check. The driver owns at most one check panel:
 * starting a check replaces it, and a "not found" result closes it, ends the update for the
 * reasons it knows, shows a message and then acknowledges.
 */
#include "diagnostics/windows/olvu_update_user_driver.h"

#include "diagnostics/windows/olvu_update_check_window_controller.h"
#include "foundation/app_localization.h"

#include <QIcon>
#include <QMessageBox>

namespace olvu {

OlvuUpdateUserDriver::OlvuUpdateUserDriver(Updater& updater, AlertPresenter presentAlert)
    : updater_(updater),
      presentAlert_(presentAlert ? std::move(presentAlert) : AlertPresenter(presentUpToDateAlert)) {
}

// Defined here, where the panel's type is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
OlvuUpdateUserDriver::~OlvuUpdateUserDriver() = default;

void OlvuUpdateUserDriver::showUserInitiatedUpdateCheck(std::function<void()> cancel) {
  closeUpdateCheckWindow();
  updateCheckWindowController_ =
      std::make_unique<OlvuUpdateCheckWindowController>(std::move(cancel));
  updateCheckWindowController_->present();
}

void OlvuUpdateUserDriver::showUpdateNotFound(const Error&, std::optional<int> reason,
                                              std::function<void()> acknowledge) {
  closeUpdateCheckWindow();
  // An empty reason equals none of the constants, so it goes straight to the acknowledgement.
  if (reason == Updater::kReasonOnLatestVersion ||
      reason == Updater::kReasonOnNewerThanLatestVersion) {
    updater_.dismissUpdateInstallation();
    presentAlert_(AppLocalization::currentString(QStringLiteral("您正在使用最新版本。")));
  } else if (reason == Updater::kReasonUpdatedByPackageManager) {
    updater_.dismissUpdateInstallation();
    presentAlert_(
        AppLocalization::currentString(QString::fromUtf8(Updater::kUpdatedByPackageManagerText)));
  }
  // The presenter returns only after the user closes the message, so the acknowledgement comes
  // after it.
  if (acknowledge) acknowledge();
}

void OlvuUpdateUserDriver::closeUpdateCheckWindow() {
  // Moving the panel into a local empties the member before dismiss runs; the panel is destroyed
  // when this statement ends.
  if (auto window = std::move(updateCheckWindowController_)) window->dismiss();
}

void OlvuUpdateUserDriver::presentUpToDateAlert(const QString& message) {
  QMessageBox alert;
  alert.setIcon(QMessageBox::Information);
  alert.setIconPixmap(QIcon(QStringLiteral(":/icons/olvu.svg")).pixmap(64, 64));
  alert.setWindowTitle(AppLocalization::currentString(QStringLiteral("软件更新")));
  alert.setText(message);
  alert.addButton(AppLocalization::currentString(QStringLiteral("好")), QMessageBox::AcceptRole);
  alert.exec();
}

} // namespace olvu
