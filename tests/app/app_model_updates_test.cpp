/*
 * Drives the updates feature through a fake updater and checks what the model publishes at each
 * step. The updater's delegate is called directly, and the phase must change at once, while the
 * reminder alert is expected only after the harness settles. The presenter answers RestartNow,
 * which must lead to the install callback handed over with the ready update.
 */
#include "app_model_fixture.h"
#include "features/updates/updates_feature.h"

#include "app/app_model_environment.h"
#include "platform/fake/fake_updater.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

using Phase = OlvuAppUpdatePhase;

// The updater's reports reach the model's published phase and flags, and a downloaded
// update is offered once; installing it runs the updater's callback once.
TEST(AppModelUpdatesTest, ADownloadedUpdateIsPublishedOfferedAndInstalledOnce) {
  FakeUpdater updater; // outlives the model
  AppModelHarness h;
  AppModelEnvironment env = h.environment();
  env.updater = &updater;
  h.model = std::make_unique<AppModel>(env, h.container, SyncProvider::Local, std::nullopt);
  AppModel& model = *h.model;
  UpdatesFeature& updates = *model.feature<UpdatesFeature>();
  int alerts = 0;
  updates.setOlvuAppUpdateReminderAlertPresenter([&] {
    ++alerts;
    return OlvuAppUpdateReminderChoice::RestartNow;
  });
  h.settle();
  EXPECT_EQ(updater.startCalls, 1);
  EXPECT_TRUE(updates.olvuAppUpdateCanCheckForUpdates());
  EXPECT_TRUE(updates.olvuAppUpdateAutomaticallyDownloads());

  int installs = 0;
  updater.delegate->willDownloadUpdate({QStringLiteral("2.0")});
  EXPECT_EQ(updates.olvuAppUpdatePhase(), Phase::downloading("2.0"));
  h.settle();
  // A download still in progress must not raise the alert, even after settling.
  EXPECT_EQ(alerts, 0);
  updater.delegate->willInstallUpdateOnQuit({QStringLiteral("2.0")}, [&] { ++installs; });
  EXPECT_EQ(updates.olvuAppUpdatePhase(), Phase::readyToInstall("2.0"));
  h.settle();
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(installs, 1);
  EXPECT_EQ(updates.olvuAppUpdatePhase(), Phase::idle());
  // With the phase back at idle, another refresh must leave the count at 1.
  updates.refreshOlvuAppUpdateReminder();
  EXPECT_EQ(alerts, 1);
}

} // namespace
} // namespace olvu::test
