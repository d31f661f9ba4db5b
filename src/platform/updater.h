#pragma once

#include "foundation/error.h"

#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// An update the updater found, as its feed describes it.
struct UpdateItem {
  QString displayVersion;
};

// What the updater tells its delegate as it checks, downloads and hands over an update.
// Every call comes on the GUI thread.
class UpdaterDelegate {
public:
  virtual ~UpdaterDelegate() = default;
  virtual void willDownloadUpdate(const UpdateItem& item) = 0;
  virtual void didDownloadUpdate(const UpdateItem& item) = 0;
  virtual void didFindValidUpdate(const UpdateItem& item) = 0;
  virtual void failedToDownloadUpdate(const UpdateItem& item, const Error& error) = 0;
  virtual void didNotFindUpdate(const Error& error) = 0;
  // The update is installed when the application quits, or at once through
  // `installImmediately`; true means the application itself will trigger that.
  virtual bool willInstallUpdateOnQuit(const UpdateItem& item,
                                       std::function<void()> installImmediately) = 0;
  virtual void didAbort(const Error& error) = 0;
  // A check cycle ended; `userInitiated` tells a check the user asked for from a
  // background one.
  virtual void didFinishUpdateCycle(bool userInitiated, const std::optional<Error>& error) = 0;
};

// The screens the updater asks for while a check the user started runs.
class UpdaterUserDriver {
public:
  virtual ~UpdaterUserDriver() = default;
  // A check the user started is running; `cancel` stops it.
  virtual void showUserInitiatedUpdateCheck(std::function<void()> cancel) = 0;
  // No update was found; `reason` says why when the updater knows (see Updater), and
  // `acknowledge` must be called once the user has seen it.
  virtual void showUpdateNotFound(const Error& error, std::optional<int> reason,
                                  std::function<void()> acknowledge) = 0;
};

// The software-update machinery as the application uses it: start it, ask it to check, the
// automatic-download switch. It reports through its delegate and user driver, which must
// outlive it or be cleared first. GUI thread.
class Updater {
public:
  // The error domain of the updater's own failures and the code of "no update found",
  // which is an outcome, not a failure.
  static constexpr const char* kErrorDomain = "OlvuUpdaterErrorDomain";
  static constexpr int kNoUpdateError = 1001;
  // Reasons given with "no update found": the installed version is the newest, or newer
  // than the newest offered, or updates come from elsewhere (the system's package manager)
  // and nothing was looked up.
  static constexpr int kReasonOnLatestVersion = 1;
  static constexpr int kReasonOnNewerThanLatestVersion = 2;
  static constexpr int kReasonUpdatedByPackageManager = 3;
  // What the user reads for kReasonUpdatedByPackageManager (a string table key).
  static constexpr const char* kUpdatedByPackageManagerText =
      "Olvu 由系统的软件包管理器更新。请在软件包管理器中检查更新。";

  virtual ~Updater() = default;

  virtual void setDelegate(UpdaterDelegate* delegate) = 0;
  virtual void setUserDriver(UpdaterUserDriver* driver) = 0;
  virtual Expected<void> start() = 0;
  virtual bool canCheckForUpdates() const = 0;
  // A check the user asked for; the outcome comes through the delegate and the user driver.
  virtual void checkForUpdates() = 0;
  virtual bool automaticallyDownloadsUpdates() const = 0;
  virtual void setAutomaticallyDownloadsUpdates(bool enabled) = 0;
  virtual bool allowsAutomaticUpdates() const = 0;
  // Ends the update in progress (the user driver's dismissal).
  virtual void dismissUpdateInstallation() = 0;
};

} // namespace olvu
