// The clipboard search on a 100k-item history of a realistic mix, a tenth of its texts in
// Chinese: one page for each kind of query, as the search worker answers it (pinyin forms
// kept per item after the first search), and the first, cold search that computes them.
#include "peak_memory.h"
#include "quickpaste_history_mix.h"

#include "quickpaste/data/quick_paste_clipboard_search.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_pinyin_token_cache.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
using namespace olvu;
using namespace olvu::bench;

// Every tenth of the plain texts is Chinese (kinds 0-9 of each 100 are text).
ClipboardItem searchMixItem(int i) {
  ClipboardItem item = mixItem(i);
  if (i % 100 < 10)
    item.plainText =
        QStringLiteral("第%1周的预算报告和会议纪要，请大家查收。").arg(i).repeated(1 + i % 4);
  return item;
}

History& searchHistory() {
  static History shared(searchMixItem);
  return shared;
}

// The searchable text of the history, in UTF-16 megabytes (text, link, file path, document
// and OCR text of the live items).
double searchableTextMegabytes(QuickPastePageFetcher& fetcher) {
  qint64 units = 0;
  for (qint64 offset = 0;; offset += 5000) {
    const auto batch = fetcher.fetchQuickPasteSnapshotBatch(offset, 5000);
    for (const auto& s : batch)
      units += s.plainText.size() + s.detectedLinkURLString.value_or(QString()).size() +
               s.resolvedFilePath.value_or(QString()).size() +
               s.searchableFileText.value_or(QString()).size() +
               s.ocrText.value_or(QString()).size();
    if (batch.size() < 5000) break;
  }
  return double(units) * 2 / (1024 * 1024);
}

struct Searcher {
  QuickPastePageFetcher fetcher{*searchHistory().context};
  QuickPastePinyinTokenCache pinyin;
  QuickPasteClipboardSearch search{fetcher, [this](const QuickPasteItemSnapshot& item) {
                                     return pinyin.tokenFor(item.id, item.plainText);
                                   }};
};

Searcher& warmSearcher() {
  static Searcher shared;
  return shared;
}

void BM_ClipboardSearch100k(benchmark::State& state, QString query) {
  Searcher& searcher = warmSearcher();
  const auto filter = QuickPasteCategoryFilter::defaultValue();
  // The first search of a session fills the pinyin forms; it is measured on its own below.
  (void)searcher.search.fetchFilteredQuickPasteSnapshotPage(QStringLiteral("zzqx"), filter, 0, 30);
  QuickPasteSnapshotPage page;
  for (auto _ : state) {
    page = searcher.search.fetchFilteredQuickPasteSnapshotPage(query, filter, 0, 30);
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = double(page.items.size());
  state.counters["peak_MB"] = bench::peakMegabytes();
}

// One search with no pinyin form known yet: every text is transliterated once.
void BM_ClipboardSearchCold100k(benchmark::State& state) {
  const auto filter = QuickPasteCategoryFilter::defaultValue();
  for (auto _ : state) {
    Searcher searcher;
    const auto page =
        searcher.search.fetchFilteredQuickPasteSnapshotPage(QStringLiteral("zzqx"), filter, 0, 30);
    benchmark::DoNotOptimize(page);
    state.counters["text_MB"] = searchableTextMegabytes(searcher.fetcher);
  }
  state.counters["peak_MB"] = bench::peakMegabytes();
}

BENCHMARK_CAPTURE(BM_ClipboardSearch100k, word, QStringLiteral("budget"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, nowhere, QStringLiteral("zzqx"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, two_words, QStringLiteral("weekly report"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, digits, QStringLiteral("4711"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, digits_nowhere, QStringLiteral("987654"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, cjk, QStringLiteral("预算"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, pinyin_initials, QStringLiteral("ysbg"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, pinyin_syllable, QStringLiteral("yusuan"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, wildcard, QStringLiteral("re*ort"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, wildcard_nowhere, QStringLiteral("zz**qx"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipboardSearchCold100k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
