// Capture ingest into stores of different sizes, the storage summary query and a limit pass.
#include "features/stack/stack_list.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "history/capture_ingest.h"
#include "history/clipboard_cleanup.h"
#include "history/clipboard_indexing_queue.h"
#include "history/storage_summary.h"
#include "model/clipboard_content_hashing.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "store/store_schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace olvu {
namespace {

// A clipboard store with everything ingest needs, filled with `count` text items of about
// 1 KB each, spread over the last 30 days.
struct Store {
  explicit Store(int count, int maxStorageMB = -1) : maxMB(maxStorageMB) {
    path = dir.filePath(QStringLiteral("clipboard-local.store"));
    container = *StoreSchema::makeDataContainer(path);
    context = *container->mainContext();
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int n = 0; n < count; ++n) {
      ClipboardItemValues v;
      v.plainText = QStringLiteral("history entry %1 ").arg(n).repeated(40).left(1000);
      v.content = v.plainText.toUtf8();
      v.contentHash = ClipboardContentHashing::stableTextHash(v.plainText);
      v.timestamp = start.addSecs(n);
      context->insert(ClipboardItem(v));
    }
    (void)context->save();

    stack = std::make_unique<StackList>(
        [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(*context, id); });
    usage = std::make_unique<QuickPasteUsageOrderList>(*preferences);
    auto save = [this] { return context->save().has_value(); };
    queue = std::make_unique<ClipboardIndexingQueue>(
        *context, Clock::system(), std::make_shared<UnavailableItemOcrService>(),
        std::make_shared<UnavailableItemTextExtractor>(),
        ClipboardIndexingQueue::Hooks{[] { return IndexingSettings{}; }, save, {}});
    cleanup = std::make_unique<ClipboardCleanup>(
        *context, *preferences, Clock::system(), summary,
        ClipboardCleanup::Hooks{[] { return 90; }, [this] { return maxMB; }, save, {}, {}, {}, {}});
    CaptureIngest::Hooks hooks;
    hooks.saveContext = save;
    hooks.markUsage = [this](const QUuid& id) { usage->mark(id); };
    hooks.updateStack = [this](const QUuid&) { stack->reconcile(); };
    ingest = std::make_unique<CaptureIngest>(*context, Clock::system(), *queue, *cleanup, hooks);
  }

  QTemporaryDir dir;
  QString path;
  int maxMB;
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;
  std::unique_ptr<Preferences> preferences = Preferences::makePrivate();
  StorageSummaryModel summary;
  std::unique_ptr<StackList> stack;
  std::unique_ptr<QuickPasteUsageOrderList> usage;
  std::unique_ptr<ClipboardIndexingQueue> queue;
  std::unique_ptr<ClipboardCleanup> cleanup;
  std::unique_ptr<CaptureIngest> ingest;
};

void BM_ConsumeText(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    ClipboardSnapshot s;
    s.plainText = QStringLiteral("copied text number %1").arg(n++);
    s.content = s.plainText.toUtf8();
    s.contentHash = ClipboardContentHashing::stableTextHash(s.plainText);
    benchmark::DoNotOptimize(store.ingest->consume(s));
    if (n % 64 == 0) QCoreApplication::processEvents(); // the deferred follow-ups
  }
  QCoreApplication::processEvents();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsumeText)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The same with a storage limit set (1 GB, above what the history takes): every new capture
// also runs the limit pass, which measures the history. The first pass on a store reads every
// row's estimate once; after that only the rows each save changed.
void BM_ConsumeTextWithStorageLimit(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)), 1024);
  int n = 0;
  for (auto _ : state) {
    ClipboardSnapshot s;
    s.plainText = QStringLiteral("copied text number %1").arg(n++);
    s.content = s.plainText.toUtf8();
    s.contentHash = ClipboardContentHashing::stableTextHash(s.plainText);
    benchmark::DoNotOptimize(store.ingest->consume(s));
    if (n % 64 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsumeTextWithStorageLimit)
    ->Arg(0)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// The same at 100k items once the QuickPaste usage order is at its bound (10,000 ids, as a
// long-used history has it): every capture writes the whole order to the preferences file.
void BM_ConsumeTextWithFullUsageOrder(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)));
  QList<QUuid> order;
  for (qsizetype i = 0; i < QuickPasteUsageOrder::kLimit; ++i)
    order.push_back(QUuid::createUuid());
  store.usage->setOrder(order);
  int n = 0;
  for (auto _ : state) {
    ClipboardSnapshot s;
    s.plainText = QStringLiteral("copied text number %1").arg(n++);
    s.content = s.plainText.toUtf8();
    s.contentHash = ClipboardContentHashing::stableTextHash(s.plainText);
    benchmark::DoNotOptimize(store.ingest->consume(s));
    if (n % 64 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsumeTextWithFullUsageOrder)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_SummarySql(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ClipboardStorageSummarySQLCalculator::summary(store.path));
  }
}
BENCHMARK(BM_SummarySql)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_LimitPassDeleting10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // 20,000 items of about 2 KB (content + text) over a 20 MB limit: about 10,000 go.
    Store store(20'000, 20);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.cleanup->enforceStorageLimit());
    state.PauseTiming();
    store.ingest.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LimitPassDeleting10k)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace olvu
