// QuickPaste list pages on a 100k-item history of a realistic mix: the first page of every
// filter (each read along its own partial index) and a deep page of the whole list.
#include "peak_memory.h"
#include "quickpaste_history_mix.h"

#include "quickpaste/data/quick_paste_page_fetcher.h"

#include <benchmark/benchmark.h>

namespace {
using namespace olvu;
using namespace olvu::bench;
using Filter = QuickPasteCategoryFilter;

void BM_FirstPage100k(benchmark::State& state, Filter filter) {
  QuickPastePageFetcher fetcher(*history().context);
  qint64 count = 0;
  for (auto _ : state) {
    auto page = fetcher.fetchDatabaseCategorizedQuickPasteSnapshotPage(filter, 0, 30);
    count = page.items.size();
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = double(count);
  state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_DeepPage100k(benchmark::State& state) {
  QuickPastePageFetcher fetcher(*history().context);
  qint64 count = 0;
  for (auto _ : state) {
    auto page = fetcher.fetchUnfilteredQuickPasteSnapshotPage(99'950, 30);
    count = page.items.size();
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = double(count);
}

BENCHMARK_CAPTURE(BM_FirstPage100k, all, Filter::system(QuickPasteCategory::All))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, text, Filter::system(QuickPasteCategory::Text))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, image, Filter::system(QuickPasteCategory::Image))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, file, Filter::system(QuickPasteCategory::File))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, link, Filter::system(QuickPasteCategory::Link))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, favorites, Filter::favorites())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, category3, Filter::custom(kSmallCategory))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, category500, Filter::custom(kLargeCategory))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeepPage100k)->Unit(benchmark::kMicrosecond);

} // namespace
