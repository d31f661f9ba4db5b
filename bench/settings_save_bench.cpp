// The shared settings save (SettingsSave::run) on the GUI thread against history stores of
// 10k and 100k items: the settings row is really fetched, changed and saved, and the forced
// age cleanup and the storage-limit pass really run over the store (ClipboardCleanup, wired
// as the app and bench/ingest_bench.cpp wire it). One save per iteration, and a slider drag
// of 40 saves in a row reporting its worst single save. Counters split each save into its
// row write, age cleanup and storage-limit pass (mean milliseconds per save).
#include "features/stack/stack_list.h"
#include "foundation/clock.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "history/clipboard_cleanup.h"
#include "history/storage_summary.h"
#include "model/clipboard_content_hashing.h"
#include "model/clipboard_item.h"
#include "settings/settings_access.h"
#include "settings/settings_save.h"
#include "store/clipboard_item_lookup.h"
#include "store/store_schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace olvu {
namespace {

// The storage limit of the runs: above what 100k items of about 2 KB take, so the pass
// measures the history and deletes nothing (a settings save in a steady state).
constexpr qint64 kStorageLimitMB = 1024;

double msSince(const QElapsedTimer& timer) {
  return double(timer.nsecsElapsed()) / 1e6;
}

// The settings store and a clipboard store of `count` text items of about 1 KB each, spread
// over the last 30 days (inside the 90-day retention), in one container as the app opens
// them; the model's side of the save over its main context.
class Host final : public SettingsSaveHost {
public:
  explicit Host(int count) {
    container =
        *StoreSchema::makeSplitContainer(dir.filePath(QStringLiteral("settings.store")),
                                         dir.filePath(QStringLiteral("clipboard-local.store")));
    context = *container->mainContext();
    SettingsAccess::ensureDefaultSettings(*context);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int n = 0; n < count; ++n) {
      ClipboardItemValues v;
      v.plainText = QStringLiteral("history entry %1 ").arg(n).repeated(40).left(1000);
      v.content = v.plainText.toUtf8();
      v.contentHash = ClipboardContentHashing::stableTextHash(v.plainText);
      v.timestamp = start.addSecs(n * 20);
      context->insert(ClipboardItem(v));
      if (n % 10000 == 9999) (void)context->save();
    }
    (void)context->save();

    // The mirror as the app loads it from the row, with a storage limit set.
    const AppSettings row = SettingsAccess::fetchSettings(*context).object;
#define OLVU_BENCH_FROM_ROW_Row(name, rowField) mirror.name = *std::optional(row.rowField);
#define OLVU_BENCH_FROM_ROW_Computed(name, rowField) mirror.name = row.syncProvider();
#define OLVU_BENCH_FROM_ROW(name, Type, write, rowField, ...)                                      \
  OLVU_BENCH_FROM_ROW_##write(name, rowField)
    OLVU_SETTINGS_SAVE_FIELDS(OLVU_BENCH_FROM_ROW)
#undef OLVU_BENCH_FROM_ROW
#undef OLVU_BENCH_FROM_ROW_Computed
#undef OLVU_BENCH_FROM_ROW_Row
    mirror.maxStorageMB = kStorageLimitMB;

    stack = std::make_unique<StackList>(
        [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(*context, id); });
    cleanup = std::make_unique<ClipboardCleanup>(
        *context, *preferences, Clock::system(), summary,
        ClipboardCleanup::Hooks{[this] { return int(mirror.autoCleanupDays); },
                                [this] { return int(mirror.maxStorageMB); },
                                [this] { return SettingsAccess::saveContext(*context); },
                                {},
                                {},
                                {},
                                {}});
  }

  // --- SettingsSaveHost --------------------------------------------------------------------
  SettingsSaveValues settingsMirror() const override {
    return mirror;
  }
  void assignSettingsMirror(SettingsSaveField field, const SettingsSaveValues& values) override {
    switch (field) {
#define OLVU_BENCH_ASSIGN(name, ...)                                                               \
  case SettingsSaveField::name:                                                                    \
    mirror.name = values.name;                                                                     \
    break;
      OLVU_SETTINGS_SAVE_FIELDS(OLVU_BENCH_ASSIGN)
#undef OLVU_BENCH_ASSIGN
    }
  }
  // The row written here and now, so that its cost is counted apart from the rest.
  void writeSettingsRow(std::function<void(AppSettings&)> write,
                        std::function<void(bool)> done) override {
    QElapsedTimer timer;
    timer.start();
    const bool saved = SettingsAccess::changeSettings(*context, write).saved;
    rowMs += msSince(timer);
    done(saved);
  }
  void setSettingsSaveFailed(bool failed) override {
    saveFailed = failed;
  }
  SyncProvider activeSyncProvider() const override {
    return SyncProvider::Local;
  }
  void setDesiredSyncProvider(SyncProvider) override {}
  void setSyncRequiresRelaunch(bool) override {}
  void refreshICloudAccountStatus() override {}
  void refreshSyncPresentation() override {}
  void setCaptureFlags(bool, bool) override {}
  void applyHotKeyRegistration() override {}
  void runAutoCleanupIfNeeded(bool force) override {
    QElapsedTimer timer;
    timer.start();
    cleanup->runAutoCleanupIfNeeded(force);
    cleanupMs += msSince(timer);
  }
  void enforceStorageLimit() override {
    QElapsedTimer timer;
    timer.start();
    deleted += cleanup->enforceStorageLimit();
    limitMs += msSince(timer);
  }
  void reindexEligibleFileItems() override {}

  QTemporaryDir dir;
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;
  std::unique_ptr<Preferences> preferences = Preferences::makePrivate();
  StorageSummaryModel summary;
  std::unique_ptr<StackList> stack;
  std::unique_ptr<ClipboardCleanup> cleanup;
  SettingsSaveValues mirror;
  bool saveFailed = false;
  int deleted = 0;
  double rowMs = 0, cleanupMs = 0, limitMs = 0;
};

// One panel-opacity step, as the appearance slider sends it.
bool saveOpacity(Host& host, qint64 opacity) {
  SettingsSaveEdit edit;
  edit.panelOpacity = opacity;
  bool saved = false;
  SettingsSave::run(host, edit, [&saved](bool answer) { saved = answer; });
  return saved;
}

void reportPhases(benchmark::State& state, const Host& host, double saves) {
  state.counters["row_ms"] = host.rowMs / saves;
  state.counters["cleanup_ms"] = host.cleanupMs / saves;
  state.counters["limit_ms"] = host.limitMs / saves;
  if (host.deleted > 0 || host.saveFailed) state.SkipWithError("the save deleted items or failed");
}

// One save per iteration; `worst_ms` is the longest single save seen.
void BM_SettingsSave(benchmark::State& state) {
  Host host(static_cast<int>(state.range(0)));
  // The first save measures the whole history once (BM_SliderDrag40Saves reports it).
  (void)saveOpacity(host, 50);
  host.rowMs = host.cleanupMs = host.limitMs = 0;
  qint64 opacity = 60;
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!saveOpacity(host, opacity)) state.SkipWithError("save failed");
    worst = std::max(worst, msSince(timer));
    opacity = opacity == 99 ? 60 : opacity + 1;
  }
  state.counters["worst_ms"] = worst;
  reportPhases(state, host, double(state.iterations()));
}
BENCHMARK(BM_SettingsSave)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A slider drag: 40 saves in a row, panel opacity 60 → 99, each save on the GUI thread as the
// slider moves. Time per drag; `first_ms` is the very first save on the store (the storage
// limit pass measures the whole history once), `worst_ms` the longest of the other saves and
// `over_16ms` how many saves of all took longer than a frame.
void BM_SliderDrag40Saves(benchmark::State& state) {
  Host host(static_cast<int>(state.range(0)));
  double first = -1;
  double worst = 0;
  qint64 overFrame = 0;
  qint64 saves = 0;
  for (auto _ : state) {
    for (qint64 opacity = 60; opacity < 100; ++opacity) {
      QElapsedTimer timer;
      timer.start();
      if (!saveOpacity(host, opacity)) state.SkipWithError("save failed");
      const double ms = msSince(timer);
      if (first < 0) {
        first = ms;
      } else {
        worst = std::max(worst, ms);
      }
      if (ms > 16.0) ++overFrame;
      ++saves;
    }
    QCoreApplication::processEvents();
  }
  state.counters["first_ms"] = first;
  state.counters["worst_ms"] = worst;
  state.counters["over_16ms"] = double(overFrame);
  state.counters["saves"] = double(saves);
  reportPhases(state, host, double(saves));
}
BENCHMARK(BM_SliderDrag40Saves)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace olvu
