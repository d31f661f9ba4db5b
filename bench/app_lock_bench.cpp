// The app lock's costs on the GUI thread: from the unlock button to the password dialog
// (the login check itself runs on a worker), and the application reset up to the relaunch.
#include "app/application_reset.h"
#include "lock/quick_paste_lock.h"
#include "quickpaste_history_mix.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/olvu_features.h"
#include "capture/thumbnail_store.h"
#include "features/history/clipboard_history_feature.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "foundation/worker_pool.h"
#include "history/indexing_services.h"
#include "platform/fake/fake_login_password_checker.h"
#include "platform/fake/fake_screens.h"
#include "platform/fake/fake_secret_store.h"
#include "platform/fake/fake_system_wake_notifier.h"
#include "platform/fake/fake_workspace.h"
#include "platform/linux/password_dialog_prompt.h"
#include "store/store_schema.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace olvu {
namespace {

class IdleMonitor final : public ClipboardMonitorPort {
public:
  void setEnableImageCompression(bool) override {}
  void setRecordOtherDeviceCopies(bool) override {}
  void setSourceApplicationProvider(SourceApplicationProvider) override {}
  void setOnSnapshot(SnapshotHandler) override {}
  void ignoreChangeCount(int) override {}
  void start() override { running = true; }
  void stop() override { running = false; }
  bool isRunning() const override { return running; }
  bool running = false;
};

// A model over a store in a temporary folder holding `items` items of the QuickPaste mix,
// with the real password dialog, a login check that never answers and fakes everywhere else.
struct ModelRig {
  explicit ModelRig(int items = 0) {
    ClipboardHistoryFeature::Services services;
    services.ocr = std::make_shared<UnavailableItemOcrService>();
    services.textExtractor = std::make_shared<UnavailableItemTextExtractor>();
    features = std::make_unique<OlvuFeatures>(services, dir.filePath("icons"));
    container =
        StoreSchema::makeSplitContainer(dir.filePath("settings.store"), dir.filePath("local.store"))
            .value();
    if (items > 0) bench::insertItems(*container->mainContext().value(), items);
    AppModelEnvironment env;
    env.clock = &clock;
    env.defaults = defaults.get();
    env.workspace = &workspace;
    env.screens = &screens;
    env.clipboardMonitor = &monitor;
    env.wakeNotifier = &wake;
    env.features = features.get();
    env.ownBundleId = QStringLiteral("com.brinmoor.olvu");
    env.quickLookPreviewDirectory = dir.filePath("olvu-quicklook-preview");
    env.passwordPrompt = &prompt;
    env.loginPasswordChecker = &checker;
    env.secretStore = &secrets;
    env.requestStoreResetOnNextLaunch = [this]() -> std::expected<void, Error> {
      QFile marker(dir.filePath(".reset-managed-stores-on-next-launch"));
      if (!marker.open(QIODevice::WriteOnly)) return std::unexpected(Error::posix(EIO));
      marker.write("reset\n");
      return {};
    };
    env.scheduleRelaunch = [this]() -> std::expected<void, Error> {
      relaunched = true;
      return {};
    };
    model = std::make_unique<AppModel>(env, container, SyncProvider::Local, std::nullopt);
    // The start-up's own work (first pages, index, scans on the pool and their results) is
    // done before anything is timed.
    for (int i = 0; i < 20; ++i) {
      workerPool().waitForIdle();
      QCoreApplication::processEvents();
    }
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  FakeWorkspace workspace;
  FakeScreens screens;
  IdleMonitor monitor;
  FakeSystemWakeNotifier wake;
  PasswordDialogPrompt prompt;
  FakeLoginPasswordChecker checker;
  FakeSecretStore secrets;
  std::unique_ptr<OlvuFeatures> features;
  std::shared_ptr<persistence::ModelContainer> container;
  std::unique_ptr<AppModel> model;
  bool relaunched = false;
};

// The unlock button's call up to the dialog on screen (shown, raised, activated).
void BM_UnlockButtonToDialog(benchmark::State& state) {
  ModelRig rig;
  rig.model->quickPasteLock().armQuickPasteLock();
  for (auto _ : state) {
    rig.model->quickPasteLock().unlockQuickPasteWithDeviceOwnerAuthentication();
    state.PauseTiming();
    if (!rig.prompt.isOpen()) state.SkipWithError("no dialog");
    rig.prompt.dialog()->reject();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UnlockButtonToDialog)->Unit(benchmark::kMillisecond);

// The reset with 100k items stored and 10k thumbnails: `gui_ms` is the time the call holds
// the GUI thread, the wall time runs to the relaunch call.
void BM_ResetWith100kItems10kThumbnails(benchmark::State& state) {
  double guiMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ModelRig rig(bench::kItems);
    const QString thumbnails = ThumbnailStore::defaultDirectory();
    QDir().mkpath(thumbnails);
    for (int i = 0; i < 10'000; ++i) {
      QFile file(thumbnails + QStringLiteral("/%1.jpg").arg(i));
      file.open(QIODevice::WriteOnly);
      file.write(QByteArray(6000, 'x'));
    }
    state.ResumeTiming();
    QElapsedTimer gui;
    gui.start();
    rig.model->feature<ApplicationReset>()->resetApplicationAndEraseAllData();
    guiMs += double(gui.nsecsElapsed()) / 1e6;
    while (!rig.relaunched) {
      workerPool().waitForIdle();
      QCoreApplication::processEvents();
    }
  }
  state.counters["gui_ms"] = benchmark::Counter(guiMs / double(state.iterations()));
}
BENCHMARK(BM_ResetWith100kItems10kThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace olvu
