/*
 * Drives the updater with a recorder that serves as both its delegate and its user driver, and
 * compares the full ordered list of callbacks. Both roles are set before start(), and a check
 * gives its answer through the event loop, so a test can look at the state, or cancel, between
 * asking and processing events.
 */
#include "platform/linux/package_managed_updater.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// Writes down, in order, what the updater tells its delegate and user driver.
class Recorder final : public UpdaterDelegate, public UpdaterUserDriver {
public:
  QStringList calls;
  std::function<void()> cancel;

  void willDownloadUpdate(const UpdateItem&) override { calls << "willDownload"; }
  void didDownloadUpdate(const UpdateItem&) override { calls << "didDownload"; }
  void didFindValidUpdate(const UpdateItem&) override { calls << "found"; }
  void failedToDownloadUpdate(const UpdateItem&, const Error&) override {
    calls << "downloadFailed";
  }
  void didNotFindUpdate(const Error& error) override {
    calls << QStringLiteral("notFound:%1").arg(error.code);
  }
  bool willInstallUpdateOnQuit(const UpdateItem&, std::function<void()>) override {
    calls << "install";
    return true;
  }
  void didAbort(const Error&) override { calls << "abort"; }
  void didFinishUpdateCycle(bool, const std::optional<Error>& error) override {
    // An absent error is written as 0, so "finished:0" means the cycle ended without one.
    calls << QStringLiteral("finished:%1").arg(error ? error->code : 0);
  }
  void showUserInitiatedUpdateCheck(std::function<void()> c) override {
    calls << "panel";
    // Kept so that a test can cancel later, while the check is still under way.
    cancel = std::move(c);
  }
  void showUpdateNotFound(const Error&, std::optional<int> reason,
                          std::function<void()> acknowledge) override {
    calls << QStringLiteral("upToDate:%1").arg(reason.value_or(-1));
    // Acknowledged on the spot, as no user is there to do it; the finish callback is expected
    // after this one.
    acknowledge();
  }
};

TEST(PackageManagedUpdaterTest, ACheckAlwaysEndsPointingToThePackageManager) {
  PackageManagedUpdater updater;
  Recorder recorder;
  updater.setDelegate(&recorder);
  updater.setUserDriver(&recorder);
  EXPECT_FALSE(updater.canCheckForUpdates());
  ASSERT_TRUE(updater.start());
  EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
  // Turning automatic downloads on must have no effect: the getter still answers false afterwards.
  updater.setAutomaticallyDownloadsUpdates(true);
  EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
  EXPECT_FALSE(updater.allowsAutomaticUpdates());

  updater.checkForUpdates();
  EXPECT_FALSE(updater.canCheckForUpdates()); // one check at a time
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.calls, (QStringList{"panel", "notFound:1001", "upToDate:3", "finished:1001"}));
  EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST(PackageManagedUpdaterTest, ACancelledCheckEndsWithoutAnAnswer) {
  PackageManagedUpdater updater;
  Recorder recorder;
  updater.setDelegate(&recorder);
  updater.setUserDriver(&recorder);
  ASSERT_TRUE(updater.start());
  updater.checkForUpdates();
  // Cancelled before any events are processed, so the pending answer must be dropped: neither
  // "notFound" nor "upToDate" may appear, and the cycle ends with no error.
  recorder.cancel();
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.calls, (QStringList{"panel", "finished:0"}));
}

} // namespace
} // namespace olvu
