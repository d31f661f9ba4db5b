#pragma once

#include "app/app_model.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "platform/fake/fake_screens.h"
#include "platform/fake/fake_workspace.h"
#include "support/temp_dir.h"

#include <QSet>
#include <QStringList>

#include <memory>

namespace olvu::test {

// A pasteboard monitor the test drives: it records flags, ignored counts and running state
// and hands the test's snapshots to the model's handler.
class FakeClipboardMonitor final : public ClipboardMonitorPort {
public:
  void setEnableImageCompression(bool enabled) override { imageCompression = enabled; }
  void setRecordOtherDeviceCopies(bool enabled) override { storeOtherDevices = enabled; }
  void setSourceApplicationProvider(SourceApplicationProvider provider) override { source = std::move(provider); }
  void setOnSnapshot(SnapshotHandler handler) override { onSnapshot = std::move(handler); }
  void ignoreChangeCount(int changeCount) override { ignored.insert(changeCount); }
  void start() override { running = true; }
  void stop() override { running = false; }
  bool isRunning() const override { return running; }

  // A copy seen by the poll: dropped when its change count is one of Olvu's own writes.
  void capture(int changeCount, const ClipboardSnapshot& snapshot) {
    if (running && !ignored.contains(changeCount) && onSnapshot) onSnapshot(snapshot);
  }

  bool imageCompression = true;
  bool storeOtherDevices = true;
  bool running = false;
  QSet<int> ignored;
  SourceApplicationProvider source;
  SnapshotHandler onSnapshot;
};

// Feature operations that only record that (and in which order) they were called.
class RecordingFeatures final : public AppModelFeatures {
public:
#define OLVU_RECORD(name)                                                                          \
  void name(AppModel&) override { calls << QStringLiteral(#name); }
  OLVU_RECORD(createServices)
  OLVU_RECORD(createScreenshotServices)
  OLVU_RECORD(storeAttached)
  OLVU_RECORD(requeuePendingIndexing)
  OLVU_RECORD(loadQuickPasteUsageOrder)
  OLVU_RECORD(reloadQuickPasteCustomCategories)
  OLVU_RECORD(refreshBlacklistApps)
  OLVU_RECORD(configureHotKey)
  OLVU_RECORD(refreshTypingActivityMonitors)
  OLVU_RECORD(refreshSelectedTextCopyMonitoring)
  OLVU_RECORD(configureICloudSyncMonitor)
  OLVU_RECORD(setupPanelIfNeeded)
  OLVU_RECORD(startCleanupScheduler)
  OLVU_RECORD(installServiceCallbacks)
  OLVU_RECORD(configureOlvuAppUpdates)
  OLVU_RECORD(applyHotKeyRegistration)
  OLVU_RECORD(refreshSyncPresentation)
  OLVU_RECORD(configureDesktopPet)
  OLVU_RECORD(setupStackPanelIfNeeded)
  OLVU_RECORD(prefetchQuickPasteItemsInBackground)
  OLVU_RECORD(prepareQuickPasteSoundPlayer)
  OLVU_RECORD(refreshICloudAccountStatus)
  OLVU_RECORD(sanitizeUninstalledApps)
  OLVU_RECORD(armMagicFollowIfNeeded)
  OLVU_RECORD(cancelClipboardItemsRelease)
  OLVU_RECORD(reconcileStackItems)
  OLVU_RECORD(resetQuickPasteFullscreenBrowserPagination)
  OLVU_RECORD(loadNextQuickPasteFullscreenBrowserPage)
  OLVU_RECORD(refreshOlvuAppUpdateReminder)
  OLVU_RECORD(refreshPanelAppearance)
  OLVU_RECORD(refreshVisibleQuickPastePreviewAppearance)
  OLVU_RECORD(applyPanelFlags)
#undef OLVU_RECORD
  bool shouldInstallDefaultQuickPasteSeedContent(AppModel&) override {
    calls << QStringLiteral("shouldInstallDefaultQuickPasteSeedContent");
    return true;
  }
  void installDefaultQuickPasteSeedContentIfNeeded(AppModel&, bool shouldInstall) override {
    calls << QStringLiteral("installDefaultQuickPasteSeedContentIfNeeded(%1)").arg(shouldInstall);
  }
  void loadStoredRecentAppCollections(AppModel&, const AppSettings&) override {
    calls << QStringLiteral("loadStoredRecentAppCollections");
  }
  void runAutoCleanupIfNeeded(AppModel&, bool force) override {
    calls << QStringLiteral("runAutoCleanupIfNeeded(%1)").arg(force);
  }
  bool consume(AppModel&, const ClipboardSnapshot& snapshot) override {
    consumed << snapshot.plainText;
    return true;
  }
  void recordRecentApp(AppModel&, const RunningApplication& application, const QDateTime&) override {
    recentApps << application.bundleId();
  }
  void scheduleVisibleQuickPasteCollectionsRefresh(AppModel&, bool, std::chrono::milliseconds) override {
    calls << QStringLiteral("scheduleVisibleQuickPasteCollectionsRefresh");
  }
  void applyPanelCornerRadius(AppModel&, double radius) override { panelCornerRadius = radius; }
  void hideAttachedQuickPastePetDuringPanelTransition(AppModel&, double, double height) override {
    petTransitions << height;
  }
  bool isQuickPastePanelShown(const AppModel&) const override { return panelShown; }

  QStringList calls;
  QStringList consumed;
  QStringList recentApps;
  QList<double> petTransitions;
  double panelCornerRadius = -1;
  bool panelShown = false;
};

// A model over a fresh split store in a temporary folder, with fakes everywhere.
struct AppModelHarness {
  AppModelHarness();
  ~AppModelHarness();
  // Builds the model (call after setting preferences the initialiser reads).
  AppModel& build(SyncProvider active = SyncProvider::Local,
                  std::optional<SyncProvider> desired = std::nullopt);
  // Lets the model's queued work (start-up task, yields, observers) run.
  void settle();

  TempDir dir;
  ManualClock clock;
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  FakeWorkspace workspace;
  FakeScreens screens;
  FakeClipboardMonitor monitor;
  RecordingFeatures features;
  // Feature areas to build the model with instead of the recording ones.
  AppModelFeatures* featuresOverride = nullptr;
  std::optional<QPointF> pointer;
  qint64 freeDiskBytes = 50'000'000'000;
  std::shared_ptr<persistence::ModelContainer> container;
  std::unique_ptr<AppModel> model;
};

RunningApplication application(const QString& bundleId, qint64 pid);

} // namespace olvu::test
