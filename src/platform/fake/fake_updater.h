/*
 * Stores the flags, delegate and driver it is given and counts calls, without doing any update
 * work. `checkForUpdates` does not call the delegate or driver; a test plays those steps itself
 * through the public pointers.
 */
#pragma once

#include "platform/updater.h"

#include <optional>

namespace olvu {

// An updater that tests drive: whether starting works, the flags it reports, and the
// delegate and user-driver calls it makes when told to.
class FakeUpdater final : public Updater {
public:
  std::optional<Error> startError;
  bool canCheck = true;
  bool automaticDownloads = true;
  bool allowsAutomatic = true;
  int startCalls = 0;
  int checkCalls = 0;
  int dismissCalls = 0;
  // Both pointers are borrowed and null until set; whoever sets them must keep the objects alive
  // while they are used.
  UpdaterDelegate* delegate = nullptr;
  UpdaterUserDriver* driver = nullptr;

  void setDelegate(UpdaterDelegate* d) override { delegate = d; }
  void setUserDriver(UpdaterUserDriver* d) override { driver = d; }
  Expected<void> start() override {
    // Counted before the error check, so failed starts count too.
    ++startCalls;
    if (startError) return std::unexpected(*startError);
    return {};
  }
  bool canCheckForUpdates() const override { return canCheck; }
  // Counts the call whatever `canCheck` says.
  void checkForUpdates() override { ++checkCalls; }
  bool automaticallyDownloadsUpdates() const override { return automaticDownloads; }
  void setAutomaticallyDownloadsUpdates(bool enabled) override { automaticDownloads = enabled; }
  bool allowsAutomaticUpdates() const override { return allowsAutomatic; }
  void dismissUpdateInstallation() override { ++dismissCalls; }

  static Error error(int code) {
    return Error{QString::fromLatin1(kErrorDomain), code, QStringLiteral("updater error")};
  }
  static Error noUpdate() { return error(kNoUpdateError); }
};

} // namespace olvu
