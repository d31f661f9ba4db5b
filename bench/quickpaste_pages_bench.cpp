// QuickPaste list pages on a 100k-item history of a realistic mix: the first page of every
// filter (each read along its own partial index) and a deep page of the whole list; and the
// GUI thread's cost of appending a next page to a long card list.
#include "peak_memory.h"
#include "quickpaste_history_mix.h"

#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_state.h"

#include <benchmark/benchmark.h>

#include <optional>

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

// A next page of 30 cards applied to a list of `range(0)` shown cards (the real snapshots of
// the history's first rows): what the paging does on the GUI thread when the page arrives,
// without the grid that draws it. The page source answers at once.
void BM_ApplyNextPage(benchmark::State& state) {
  const qint64 shown = state.range(0);
  QuickPastePageFetcher fetcher(*history().context);
  const QList<QuickPasteItemSnapshot> rows = fetcher.fetchQuickPasteSnapshotBatch(0, shown + 30);
  QuickPasteSnapshotPage next;
  next.items = rows.mid(shown);
  next.matchedCount = shown + 30;
  next.hasMore = true;
  QuickPasteSnapshotPage first;
  first.items = rows.first(shown);
  first.matchedCount = shown;
  first.hasMore = true;
  QuickPasteSnapshotPage answer = first;
  const QuickPastePaging::PageSource source =
      [&answer](const QString&, const Filter&, qint64, qint64, QObject*,
                QuickPastePaging::PageCallback done) { done(answer); };
  // Made and dropped while the clock stands still.
  std::optional<QuickPasteState> quickPaste;
  std::optional<QuickPastePaging> paging;
  for (auto _ : state) {
    state.PauseTiming();
    paging.reset();
    quickPaste.reset();
    quickPaste.emplace();
    paging.emplace(*quickPaste, source, source, QuickPastePaging::Preload());
    answer = first;
    paging->reloadQuickPasteItems({}, Filter::defaultValue(), shown, true);
    answer = next;
    paging->loadNextQuickPastePage(); // the shown ids are read once, after a first page
    QuickPasteSnapshotPage grown = next;
    for (auto& item : grown.items)
      item.id = QUuid::createUuid();
    answer = grown;
    state.ResumeTiming();
    paging->loadNextQuickPastePage();
    benchmark::DoNotOptimize(quickPaste->displayedItems().size());
  }
  state.counters["cards"] = double(quickPaste->displayedItems().size());
}
BENCHMARK(BM_ApplyNextPage)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(50'000)
    ->Iterations(30) // the untimed set-up of each iteration outweighs the page
    ->Unit(benchmark::kMicrosecond);

} // namespace
