#include "app_model_fixture.h"

#include "foundation/persistence/model_context.h"
#include "settings/settings_access.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::AppModelHarness;

TEST(AppModelTest, BuildsInTheFixedOrderThenLoadsSettingsThenWarmsUp) {
  AppModelHarness h;
  h.build();
  EXPECT_EQ(h.features.calls, (QStringList{
                                  "createServices",
                                  "createScreenshotServices",
                                  "storeAttached",
                                  "shouldInstallDefaultQuickPasteSeedContent",
                                  "loadQuickPasteUsageOrder",
                                  "reloadQuickPasteCustomCategories",
                                  "installDefaultQuickPasteSeedContentIfNeeded(1)",
                                  "loadStoredRecentAppCollections",
                                  "refreshBlacklistApps",
                                  "configureHotKey",
                                  "refreshTypingActivityMonitors",
                                  "refreshSelectedTextCopyMonitoring",
                                  "configureICloudSyncMonitor",
                                  "setupPanelIfNeeded",
                                  "startCleanupScheduler",
                                  "installServiceCallbacks",
                              }));
  // The default row exists by now (inserted after the seed decision) and the poll runs.
  EXPECT_TRUE(h.monitor.running);
  EXPECT_EQ(h.model->modelContext()->fetchCount(persistence::FetchDescriptor<AppSettings>()).value(), 1);

  h.features.calls.clear();
  h.settle();
  EXPECT_EQ(h.features.calls, (QStringList{"refreshSelectedTextCopyMonitoring", "configureOlvuAppUpdates",
                                           "applyHotKeyRegistration", "refreshSyncPresentation"}));
  h.features.calls.clear();
  h.clock.advance(1999ms);
  h.settle();
  EXPECT_TRUE(h.features.calls.isEmpty());
  h.clock.advance(1ms);
  h.settle();
  EXPECT_EQ(h.features.calls,
            (QStringList{"configureDesktopPet", "setupStackPanelIfNeeded", "prefetchQuickPasteItemsInBackground",
                         "prepareQuickPasteSoundPlayer", "refreshICloudAccountStatus", "sanitizeUninstalledApps",
                         "requeuePendingIndexing", "runAutoCleanupIfNeeded(1)"}));
  EXPECT_TRUE(h.model->startupWarmupCompleted());
}

TEST(AppModelTest, WarmUpWaitsWhileThePanelIsShownAndRunsOnTheFirstRetryAfter) {
  AppModelHarness h;
  h.features.panelShown = true;
  h.build();
  h.settle();
  h.features.calls.clear();
  h.clock.advance(2s);
  h.settle();
  for (int second = 0; second < 3; ++second) {
    h.clock.advance(1s);
    h.settle();
  }
  EXPECT_FALSE(h.features.calls.contains("configureDesktopPet"));
  EXPECT_TRUE(h.model->isStartupWarmupPending());
  h.features.panelShown = false;
  h.clock.advance(999ms);
  h.settle();
  EXPECT_FALSE(h.features.calls.contains("configureDesktopPet"));
  h.clock.advance(1ms);
  h.settle();
  EXPECT_EQ(h.features.calls.first(), "configureDesktopPet");
  EXPECT_TRUE(h.model->startupWarmupCompleted());
}

TEST(AppModelTest, ProvidersAndUserDefaultValuesAtConstruction) {
  {
    AppModelHarness h;
    h.defaults->set("olvu.quickPastePanelRowMode", qint64(2));
    h.defaults->set("olvu.pasteDestinationMode", "clipboard");
    AppModel& model = h.build(SyncProvider::Local, SyncProvider::ICloud);
    EXPECT_EQ(model.activeSyncProvider(), SyncProvider::Local);
    EXPECT_EQ(model.syncProvider(), SyncProvider::ICloud);
    EXPECT_EQ(model.quickPastePanelRowMode(), QuickPastePanelRowMode::Double);
    EXPECT_EQ(model.pasteDestinationMode(), PasteDestinationMode::Clipboard);
  }
  AppModelHarness h;
  h.defaults->set("olvu.quickPastePanelRowMode", qint64(3));
  AppModel& model = h.build(SyncProvider::Local);
  EXPECT_EQ(model.syncProvider(), SyncProvider::Local);
  EXPECT_EQ(model.quickPastePanelRowMode(), QuickPastePanelRowMode::Single);
  EXPECT_TRUE(model.clipboardRecordingPauseState().isActive());

  model.setQuickPastePanelRowMode(QuickPastePanelRowMode::Double);
  model.setQuickPastePanelRowMode(QuickPastePanelRowMode::Double);
  EXPECT_EQ(h.defaults->integer("olvu.quickPastePanelRowMode"), 2);
  ASSERT_EQ(h.features.petTransitions.size(), 1);
  EXPECT_DOUBLE_EQ(h.features.petTransitions[0], 1091.0 / 3.0);
}

TEST(AppModelTest, StoredCaptureFlagsReachTheMonitorAfterTheSettingsLoad) {
  AppModelHarness h;
  {
    auto context = h.container->makeContext().value();
    SettingsAccess::changeSettings(*context, [](AppSettings& row) {
      row.enableImageCompression = false;
      row.storeIOSClipboardContent = false;
    });
  }
  // Past the one-time migration that turns compression on.
  h.defaults->set("olvu.migration.imageCompressionDefaultOn", true);
  AppModel& model = h.build();
  EXPECT_TRUE(h.monitor.imageCompression); // the defaults, until the settings are loaded
  h.settle();
  EXPECT_FALSE(model.enableImageCompression());
  EXPECT_FALSE(h.monitor.imageCompression);
  EXPECT_FALSE(h.monitor.storeOtherDevices);
}

ClipboardSnapshot textSnapshot(const QString& text) {
  ClipboardSnapshot snapshot;
  snapshot.plainText = text;
  snapshot.content = text.toUtf8();
  return snapshot;
}

TEST(AppModelTest, CopiesWhilePausedOrLowOnDiskNeverReachConsume) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  h.monitor.capture(1, textSnapshot("recorded"));

  model.pauseClipboardRecording(ClipboardRecordingPausePreset::TenMinutes);
  EXPECT_FALSE(h.monitor.running);
  EXPECT_EQ(model.clipboardRecordingRemainingTimeText(h.clock.now()), QStringLiteral("10:00"));
  h.monitor.onSnapshot(textSnapshot("arrived while paused")); // already in flight
  model.resumeClipboardRecording();
  EXPECT_TRUE(h.monitor.running);

  model.setClipboardStoragePausedForLowDiskSpace(true);
  EXPECT_FALSE(h.monitor.running);
  h.monitor.onSnapshot(textSnapshot("arrived while low on disk"));
  model.pauseClipboardRecording(ClipboardRecordingPausePreset::OneMinute);
  h.clock.advance(60s);
  EXPECT_TRUE(model.clipboardRecordingPauseState().isActive());
  EXPECT_FALSE(h.monitor.running); // the disk guard still holds it
  model.setClipboardStoragePausedForLowDiskSpace(false);
  EXPECT_TRUE(h.monitor.running);
  h.monitor.capture(2, textSnapshot("recorded again"));

  EXPECT_EQ(h.features.consumed, (QStringList{"recorded", "recorded again"}));
  EXPECT_EQ(h.features.calls.count("armMagicFollowIfNeeded"), 2);
}

TEST(AppModelTest, LowDiskSpaceFromTheGuardStopsRecording) {
  AppModelHarness h;
  h.freeDiskBytes = 100'000'000;
  AppModel& model = h.build();
  h.settle();
  model.startDiskSpaceMonitoring();
  EXPECT_TRUE(model.isClipboardStoragePausedForLowDiskSpace());
  EXPECT_FALSE(h.monitor.running);
  h.monitor.onSnapshot(textSnapshot("copied while the disk is full"));
  EXPECT_TRUE(h.features.consumed.isEmpty());
}

TEST(AppModelTest, OwnPasteboardWriteIsNotRecorded) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  model.noteOwnPasteboardWrite(7);
  h.monitor.capture(7, textSnapshot("written by Olvu"));
  h.monitor.capture(8, textSnapshot("copied elsewhere"));
  EXPECT_EQ(h.features.consumed, QStringList{"copied elsewhere"});
}

TEST(AppModelTest, ClampedOpacitiesAnnounceTwiceAndRefreshOnce) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  h.features.calls.clear();
  QList<qint64> seen;
  model.observe(AppModelField::quickPasteDarkPanelOpacity, &model, [&] { seen << model.quickPasteDarkPanelOpacity(); });
  model.quickPasteDarkPanelOpacity.set(150);
  EXPECT_EQ(seen, (QList<qint64>{1, 150, 100}));
  EXPECT_EQ(h.features.calls.count("refreshPanelAppearance"), 1);
  model.quickPastePanelTintOpacity.set(11);
  EXPECT_EQ(model.quickPastePanelTintOpacity(), 10);
  model.quickPasteDarkPanelTintOpacity.set(-5);
  EXPECT_EQ(model.quickPasteDarkPanelTintOpacity(), 0);

  model.quickPasteWindowCornerRadius.set(55);
  EXPECT_EQ(model.quickPasteWindowCornerRadius(), 55);
  EXPECT_DOUBLE_EQ(h.features.panelCornerRadius, 40);
  model.quickPasteWindowCornerRadius.set(-3);
  EXPECT_DOUBLE_EQ(h.features.panelCornerRadius, 0);
}

TEST(AppModelTest, SoundVolumeIsClampedInTheModelAndTheRow) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  for (auto [given, stored] : {std::pair<qint64, qint64>{150, 100}, {-1, 0}, {40, 40}}) {
    model.setQuickPasteSoundVolume(given);
    EXPECT_EQ(model.quickPasteSoundVolume(), stored);
    auto context = h.container->makeContext().value();
    EXPECT_EQ(SettingsAccess::fetchSettings(*context).object.quickPasteSoundVolume, stored) << given;
  }
}

TEST(AppModelTest, SmallStateOperations) {
  AppModelHarness h;
  AppModel& model = h.build();
  const QUuid id = QUuid::createUuid();
  model.requestQuickPasteAnimatedDeletion(id);
  model.requestQuickPasteAnimatedDeletion(id);
  EXPECT_EQ(model.quickPasteDeleteAnimationTick(), 2);
  EXPECT_EQ(model.quickPasteDeleteAnimationItemID(), id);
  model.stackItemIDs.set({QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()});
  EXPECT_EQ(model.stackCounterText(), "3");
  EXPECT_FALSE(model.quickPasteShowsLockOverlay());
  model.quickPasteLockArmed.set(true);
  EXPECT_TRUE(model.quickPasteShowsLockOverlay());
}

} // namespace
} // namespace olvu
