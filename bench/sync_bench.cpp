// A live switch of the store with 100k items in the history, local to iCloud and back, while
// the app model runs: the time from the choice to the rewired model, the peak memory and the
// longest the GUI thread's event loop went without a turn meanwhile (the stall, which must
// stay under a frame, 16 ms) and the most CPU time the GUI thread spent within one such gap
// (`gui_busy_ms`, which leaves out the waits for a core on a loaded machine). One benchmark per
// process (--benchmark_filter) so each reads its own peak memory.
//
// `BM_IdleModel100k` measures the same model left alone for as long as both switches take. On
// a virtual machine the thread's CPU clock also counts what the guest's kernel spends bringing
// the thread back from its sleep, and any time the host holds the virtual core, which no work
// of ours causes: the idle figure is that floor.
//
// `BM_ExpiredCleanup100k` dates the same history a year back: the model's warm-up deletes all
// of it as expired, and the end of that cleanup (the files and lists of the deleted items,
// on the GUI thread) shows as the longest busy stretch.
#include "peak_memory.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/olvu_features.h"
#include "features/sync/sync_feature.h"
#include "foundation/event_loop_stall_meter.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "history/clipboard_cleanup.h"
#include "history/indexing_services.h"
#include "model/clipboard_content_hashing.h"
#include "model/clipboard_item.h"
#include "platform/fake/fake_cloud_mirror.h"
#include "platform/fake/fake_screens.h"
#include "platform/fake/fake_workspace.h"
#include "store/store_bootstrap.h"
#include "store/store_environment.h"
#include "store/store_provider_switch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

namespace {
using namespace olvu;

constexpr int kItems = 100'000;

// Capture is not measured here: the monitor only keeps the model's handler.
class IdleMonitor final : public ClipboardMonitorPort {
public:
  void setEnableImageCompression(bool) override {}
  void setRecordOtherDeviceCopies(bool) override {}
  void setSourceApplicationProvider(SourceApplicationProvider) override {}
  void setOnSnapshot(SnapshotHandler) override {}
  void ignoreChangeCount(int) override {}
  void start() override {}
  void stop() override {}
  bool isRunning() const override { return true; }
};

void fill(persistence::ModelContext& context, bool expired) {
  const QDateTime now = QDateTime::currentDateTimeUtc().addDays(expired ? -365 : 0);
  for (int i = 0; i < kItems; ++i) {
    ClipboardItemValues v;
    // The last day or so: a history within its retention, which no cleanup pass deletes
    // (unless `expired` moved it a year back).
    v.timestamp = now.addMSecs((i - kItems) * 1001LL);
    v.appBundleId = QStringLiteral("org.example.app%1").arg(i % 20);
    v.plainText = QStringLiteral("history text %1 ").arg(i).repeated(1 + i % 8);
    v.content = v.plainText.toUtf8();
    v.contentHash = ClipboardContentHashing::stableTextHash(v.plainText);
    v.isPinned = i % 997 == 0;
    context.insert(ClipboardItem(v));
    if ((i + 1) % 5000 == 0) (void)context.save();
  }
  (void)context.save();
}

struct RunningModel {
  QTemporaryDir dir;
  std::unique_ptr<Preferences> standard = Preferences::makePrivate();
  std::unique_ptr<Preferences> sync = Preferences::makePrivate();
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  FakeCloudMirror mirror;
  FakeWorkspace workspace;
  FakeScreens screens;
  IdleMonitor monitor;
  StoreEnvironment store;
  std::unique_ptr<OlvuFeatures> features;
  std::unique_ptr<AppModel> model;

  // With `expired` the constructor leaves the event loop alone: the warm-up's cleanup is
  // measured by the caller.
  explicit RunningModel(bool expired = false) {
    store.applicationSupport = dir.path();
    store.bundleIdentifier = QStringLiteral("com.brinmoor.olvu");
    store.standardDefaults = standard.get();
    store.syncDefaults = sync.get();
    store.mirror = &mirror;
    store.clock = &Clock::system();
    auto container = StoreBootstrap::openAtLaunch(store).value().container;
    fill(*container->makeContext().value(), expired);
    ClipboardHistoryFeature::Services services;
    services.ocr = std::make_shared<UnavailableItemOcrService>();
    services.textExtractor = std::make_shared<UnavailableItemTextExtractor>();
    features = std::make_unique<OlvuFeatures>(std::move(services), dir.filePath("icons"));
    AppModelEnvironment env = defaultAppModelEnvironment(workspace, screens, monitor, *features);
    env.clock = &Clock::system();
    env.defaults = defaults.get();
    env.quickLookPreviewDirectory = dir.filePath("preview");
    env.cloudMirror = &mirror;
    env.switchActiveSyncProvider = [this](SyncProvider provider) {
      return StoreProviderSwitch::switchActiveProvider(store, provider);
    };
    model = std::make_unique<AppModel>(env, container, SyncProvider::Local, std::nullopt);
    for (int i = 0; i < (expired ? 0 : 50); ++i)
      QCoreApplication::processEvents();
  }

  // Chooses the provider and runs the event loop until the model is rewired; answers the
  // longest stall of the GUI thread meanwhile and its longest busy stretch.
  std::pair<std::chrono::milliseconds, std::chrono::microseconds> switchTo(SyncProvider provider) {
    // A switch chosen while the store's writes kept by the previous one still land starts
    // after them: the wait ends once the chosen store is open or the switch failed.
    const SyncState& sync = model->feature<SyncFeature>()->state();
    return measureLoopUntil(
        [&] {
          return !sync.isSwitchingSyncProvider() &&
                 (sync.activeProvider() == provider || sync.statusIsError());
        },
        [&] { model->feature<SyncFeature>()->setSyncProvider(provider); });
  }

  // Runs the event loop with the meter on from `begin` until `done` holds.
  static std::pair<std::chrono::milliseconds, std::chrono::microseconds>
  measureLoopUntil(const std::function<bool()>& done, const std::function<void()>& begin) {
    EventLoopStallMeter meter;
    meter.start();
    begin();
    // The loop sleeps until an event comes (the meter's timer wakes it every millisecond), as
    // the app's does: a loop that spins takes a core from the switch's workers.
    while (!done())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    meter.stop();
    return {meter.longestGap(), meter.longestBusy()};
  }
};

void BM_LiveSwitch100k(benchmark::State& state) {
  RunningModel running;
  std::chrono::milliseconds stall{0};
  std::chrono::microseconds busy{0};
  const auto note = [&](std::pair<std::chrono::milliseconds, std::chrono::microseconds> gaps) {
    stall = std::max(stall, gaps.first);
    busy = std::max(busy, gaps.second);
  };
  double toCloudMs = 0;
  double toLocalMs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    note(running.switchTo(SyncProvider::ICloud));
    toCloudMs = double(timer.nsecsElapsed()) / 1e6;
    if (running.model->feature<SyncFeature>()->state().activeProvider() != SyncProvider::ICloud) {
      state.SkipWithError("the switch to iCloud failed");
      return;
    }
    timer.restart();
    note(running.switchTo(SyncProvider::Local));
    toLocalMs = double(timer.nsecsElapsed()) / 1e6;
  }
  state.counters["to_icloud_ms"] = toCloudMs;
  state.counters["to_local_ms"] = toLocalMs;
  state.counters["gui_stall_ms"] = double(stall.count());
  state.counters["gui_busy_ms"] = double(busy.count()) / 1e3;
  state.counters["peak_mb"] = bench::peakMegabytes();
}
BENCHMARK(BM_LiveSwitch100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_IdleModel100k(benchmark::State& state) {
  RunningModel running;
  std::pair<std::chrono::milliseconds, std::chrono::microseconds> gaps;
  for (auto _ : state) {
    QElapsedTimer timer;
    gaps = RunningModel::measureLoopUntil([&] { return timer.elapsed() >= 20'000; },
                                          [&] { timer.start(); });
  }
  state.counters["gui_stall_ms"] = double(gaps.first.count());
  state.counters["gui_busy_ms"] = double(gaps.second.count()) / 1e3;
}
BENCHMARK(BM_IdleModel100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExpiredCleanup100k(benchmark::State& state) {
  RunningModel running(true);
  const QString lastRun = ClipboardCleanup::kLastCleanupRunKey;
  std::pair<std::chrono::milliseconds, std::chrono::microseconds> gaps;
  for (auto _ : state) {
    // The day's run is recorded once the deletions' files and lists were dealt with.
    gaps = RunningModel::measureLoopUntil(
        [&] { return running.defaults->date(lastRun).has_value(); }, [] {});
  }
  state.counters["gui_stall_ms"] = double(gaps.first.count());
  state.counters["gui_busy_ms"] = double(gaps.second.count()) / 1e3;
}
BENCHMARK(BM_ExpiredCleanup100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
