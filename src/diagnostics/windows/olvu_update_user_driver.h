#pragma once

#include "diagnostics/olvu_update_controller.h"

#include <functional>
#include <memory>

namespace olvu {

class OlvuUpdateCheckWindowController;

// The screens of a check the user started: the small check panel while it runs and the
// application's own message when no update was found: "you are on the latest version", or,
// when updates come from the package manager, that they are looked for there. Other reasons
// for "no update" have no screen of their own here and are acknowledged at once. GUI thread.
class OlvuUpdateUserDriver final : public OlvuUpdateScreens {
public:
  // Shows the message and returns when the user has closed it.
  using AlertPresenter = std::function<void(const QString& message)>;

  // `updater` ends the update in progress before the message shows; `presentAlert` empty:
  // the modal message box (`presentUpToDateAlert`).
  explicit OlvuUpdateUserDriver(Updater& updater, AlertPresenter presentAlert = {});
  ~OlvuUpdateUserDriver() override;

  void showUserInitiatedUpdateCheck(std::function<void()> cancel) override;
  void showUpdateNotFound(const Error& error, std::optional<int> reason,
                          std::function<void()> acknowledge) override;
  void closeUpdateCheckWindow() override;

  OlvuUpdateCheckWindowController* updateCheckWindowController() const {
    return updateCheckWindowController_.get();
  }

  static void presentUpToDateAlert(const QString& message);

private:
  Updater& updater_;
  AlertPresenter presentAlert_;
  std::unique_ptr<OlvuUpdateCheckWindowController> updateCheckWindowController_;
};

} // namespace olvu
