// Store hot paths at history sizes: batch inserts, the first QuickPaste page and the store
// merge. Run one benchmark per process (--benchmark_filter) to read its own peak memory.
#include "peak_memory.h"

#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "model/quick_paste_item_snapshot.h"
#include "store/store_merge.h"
#include "store/store_schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
using namespace olvu;
using persistence::FetchDescriptor;
using persistence::key;

// Everything is derived from `i`, so each run stores the same rows. For i = 1000 the content is
// 300 bytes (200 + 1000 % 300) of 'm' (1000 % 26 = 12), the item is pinned and its app id ends in
// 0.
ClipboardItem benchItem(int i) {
  ClipboardItemValues v;
  v.content = QByteArray(200 + i % 300, char('a' + i % 26));
  v.plainText = QString::fromLatin1(v.content.left(120));
  // The index in hex stands in for a real hash (1000 gives "3e8"). Contents repeat every 3900
  // items, so hashing them would give different items equal values.
  v.contentHash = QString::number(i, 16);
  // One second apart, so no two items tie when sorted by timestamp.
  v.timestamp = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i);
  v.isPinned = i % 1000 == 0;
  v.appBundleId = QStringLiteral("org.example.app%1").arg(i % 20);
  return ClipboardItem(v);
}

// Saves after every `batch` inserts; the last save picks up a remainder when `count` is not a
// multiple of `batch`. `batch` must not be zero, as it is a divisor.
void fill(persistence::ModelContext& context, int count, int batch) {
  for (int i = 0; i < count; ++i) {
    context.insert(benchItem(i));
    if ((i + 1) % batch == 0) (void)context.save();
  }
  (void)context.save();
}

void BM_Insert100kInBatches(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Declared before the container and context, so the folder is removed only after both are
    // destroyed.
    QTemporaryDir dir;
    auto container = StoreSchema::makeDataContainer(dir.filePath("c.store")).value();
    auto context = container->makeContext().value();
    state.ResumeTiming();
    fill(*context, 100000, static_cast<int>(state.range(0)));
  }
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_Insert100kInBatches)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstPageOf100k(benchmark::State& state) {
  QTemporaryDir dir;
  auto container = StoreSchema::makeDataContainer(dir.filePath("c.store")).value();
  auto context = container->makeContext().value();
  // Filled before the loop, so the inserts add nothing to the page's time.
  fill(*context, 100000, 5000);
  const auto page = FetchDescriptor<ClipboardItem>(key("syncDeletedAt").isNull())
                        .sortedBy(QStringLiteral("pinnedAt"), false)
                        .sortedBy(QStringLiteral("timestamp"), false)
                        .limitedTo(30);
  for (auto _ : state) {
    auto items = context->fetch(page).value();
    std::vector<QuickPasteItemSnapshot> snapshots;
    // The conversion to snapshots is timed together with the fetch.
    for (const auto& stored : items)
      snapshots.push_back(stored->quickPasteSnapshot());
    benchmark::DoNotOptimize(snapshots);
  }
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_FirstPageOf100k)->Unit(benchmark::kMicrosecond);

void BM_Merge50k(benchmark::State& state) {
  QTemporaryDir dir;
  {
    // The inner block closes the source store before the loop opens the same path again.
    auto source = StoreSchema::makeDataContainer(dir.filePath("source.store")).value();
    fill(*source->makeContext().value(), 50000, 5000);
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration must merge into an empty target, or the first pass would already find the
    // items there.
    QFile::remove(dir.filePath("target.store"));
    auto source = StoreSchema::makeDataContainer(dir.filePath("source.store")).value();
    auto target = StoreSchema::makeDataContainer(dir.filePath("target.store")).value();
    auto from = source->makeContext().value();
    auto to = target->makeContext().value();
    state.ResumeTiming();
    // Taken once, so both passes get the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    (void)StoreMerge::mergeData(*from, *to, false, now);
    (void)to->save();
    // The second pass of a first switch to iCloud: everything is found again.
    (void)StoreMerge::mergeData(*from, *to, false, now);
    (void)to->save();
  }
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_Merge50k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
