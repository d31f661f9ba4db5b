// The clipboard search on a 100k-item history of a realistic mix, a tenth of its texts in
// Chinese: one page for each kind of query from the search index, as the search worker
// answers it, and after its pages were let go from memory; the index's build, cold and from
// kept pinyin forms, with its memory; the GUI thread's time per keystroke of a typed query
// through the worker; and, for comparison, the reference search that reads the history row by
// row.
#include "peak_memory.h"
#include "quickpaste_history_mix.h"

#include "quickpaste/data/quick_paste_clipboard_search.h"
#include "quickpaste/data/quick_paste_indexed_search.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_pinyin_store.h"
#include "quickpaste/data/quick_paste_pinyin_token_cache.h"
#include "quickpaste/data/quick_paste_search_worker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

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

QString pinyinPath() {
  return QuickPastePinyinStore::pathBeside(searchHistory().dir.filePath("c.store"));
}

// The searchable text of the history, in UTF-16 megabytes (text, link, file path, document
// and OCR text of the live items).
double searchableTextMegabytes() {
  QuickPastePageFetcher fetcher(*searchHistory().context);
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

// Makes every pinyin form the index waits for, as the worker's pool jobs do.
void makePendingPinyin(QuickPasteIndexedSearch& indexed) {
  QList<QPair<QuickPasteIndexedSearch::PendingText, PinyinToken>> made;
  for (const auto& text : indexed.takePendingTexts(std::numeric_limits<qsizetype>::max()))
    made.append({text, PinyinToken::of(text.text)});
  indexed.acceptPinyin(made);
}

// The file-backed pages the index keeps its entries and forms in, as the worker's.
const std::shared_ptr<FileBackedPages>& indexPages() {
  static const auto shared = FileBackedPages::make(searchHistory().dir.path());
  return shared;
}

// The index as the worker holds it once warm (its pinyin forms kept beside the store).
QuickPasteIndexedSearch& warmIndex() {
  static QuickPasteIndexedSearch* shared = [] {
    auto* indexed =
        new QuickPasteIndexedSearch(*searchHistory().context, pinyinPath(), indexPages());
    indexed->rebuild();
    makePendingPinyin(*indexed);
    return indexed;
  }();
  return *shared;
}

const auto kAll = QuickPasteCategoryFilter::defaultValue();

// The index keeps the last search's walk for that search's next page: a search other than
// the measured one comes first, so each measured page is a search made afresh.
void searchSomethingElse(QuickPasteIndexedSearch& indexed) {
  (void)indexed.page(QStringLiteral("budget"), QuickPasteCategoryFilter::favorites(), 0, 1);
}

void BM_ClipboardSearch100k(benchmark::State& state, QString query, QuickPasteCategoryFilter filter,
                            qint64 offset) {
  QuickPasteIndexedSearch& indexed = warmIndex();
  std::optional<QuickPasteSnapshotPage> page;
  for (auto _ : state) {
    state.PauseTiming();
    searchSomethingElse(indexed);
    state.ResumeTiming();
    page = indexed.page(query, filter, offset, 30);
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = page ? double(page->items.size()) : -1;
  state.counters["peak_MB"] = bench::peakMegabytes();
}

#define SEARCH(kind, query)                                                                        \
  BENCHMARK_CAPTURE(BM_ClipboardSearch100k, kind, QStringLiteral(query), kAll, 0)                  \
      ->Unit(benchmark::kMillisecond)
SEARCH(nowhere, "zzqx");
SEARCH(word, "budget");
SEARCH(two_words, "weekly report");
SEARCH(digits, "4711");
SEARCH(digits_nowhere, "987654");
SEARCH(cjk, "预算");
SEARCH(cjk_nowhere, "火车");
SEARCH(pinyin_initials, "ysbg");
SEARCH(pinyin_syllable, "yusuan");
SEARCH(pinyin_joined, "huiyijiyao");
SEARCH(wildcard, "re*ort");
SEARCH(wildcard_nowhere, "zz**qx");
SEARCH(one_letter, "q");
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, favorites_nowhere, QStringLiteral("zzqx"),
                  QuickPasteCategoryFilter::favorites(), 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardSearch100k, image_word, QStringLiteral("budget"),
                  QuickPasteCategoryFilter::system(QuickPasteCategory::Image), 0)
    ->Unit(benchmark::kMillisecond);

// The first search after the index's pages were let go from memory (the panel hidden a while).
// `shown`: the panel's showing brought the pages back on the search worker first, as the app
// does before the user can type; `unshown`: the search itself touches them back.
void BM_SearchAfterRelease100k(benchmark::State& state, QString query, bool shown) {
  QuickPasteIndexedSearch& indexed = warmIndex();
  std::optional<QuickPasteSnapshotPage> page;
  for (auto _ : state) {
    state.PauseTiming();
    searchSomethingElse(indexed);
    indexed.releaseResidentPages();
    if (shown) indexed.restoreResidentPages();
    state.ResumeTiming();
    page = indexed.page(query, kAll, 0, 30);
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = page ? double(page->items.size()) : -1;
}
BENCHMARK_CAPTURE(BM_SearchAfterRelease100k, nowhere, QStringLiteral("zzqx"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAfterRelease100k, word, QStringLiteral("budget"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAfterRelease100k, pinyin_initials, QStringLiteral("ysbg"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAfterRelease100k, nowhere_unshown, QStringLiteral("zzqx"), false)
    ->Unit(benchmark::kMillisecond);

// What the panel's showing pays on the search worker to bring the released pages back.
void BM_RestoreIndexPages100k(benchmark::State& state) {
  QuickPasteIndexedSearch& indexed = warmIndex();
  for (auto _ : state) {
    state.PauseTiming();
    indexed.releaseResidentPages();
    state.ResumeTiming();
    indexed.restoreResidentPages();
  }
}
BENCHMARK(BM_RestoreIndexPages100k)->Unit(benchmark::kMillisecond);

// The page at offset 3,000 of "note": `cold`, the first page the index is asked for in that
// search (every candidate before it tested); `paged`, after the hundred pages before it, as
// the card row asks for them while the user scrolls.
void BM_SearchDeepPage100k(benchmark::State& state, bool paged) {
  QuickPasteIndexedSearch& indexed = warmIndex();
  const QString query = QStringLiteral("note");
  constexpr qint64 kDeep = 3000;
  std::optional<QuickPasteSnapshotPage> page;
  for (auto _ : state) {
    state.PauseTiming();
    searchSomethingElse(indexed);
    for (qint64 offset = 0; paged && offset < kDeep; offset += 30)
      (void)indexed.page(query, kAll, offset, 30);
    state.ResumeTiming();
    page = indexed.page(query, kAll, kDeep, 30);
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = page ? double(page->items.size()) : -1;
}
BENCHMARK_CAPTURE(BM_SearchDeepPage100k, cold, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchDeepPage100k, paged, true)->Unit(benchmark::kMillisecond);

// The index read from the store: cold (every Chinese text transliterated) or with the pinyin
// forms a previous session kept.
void BM_SearchIndexBuild100k(benchmark::State& state, bool kept) {
  if (kept) (void)warmIndex(); // fills the kept forms
  qint64 indexBytes = 0;
  for (auto _ : state) {
    QuickPasteIndexedSearch indexed(*searchHistory().context, kept ? pinyinPath() : QString(),
                                    indexPages());
    indexed.rebuild();
    makePendingPinyin(indexed);
    indexBytes = indexed.index().memoryBytes();
    benchmark::DoNotOptimize(indexed);
  }
  state.counters["index_MB"] = double(indexBytes) / (1024 * 1024);
  state.counters["text_MB"] = searchableTextMegabytes();
  state.counters["pinyin_file_MB"] = double(QFile(pinyinPath()).size()) / (1024 * 1024);
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK_CAPTURE(BM_SearchIndexBuild100k, cold, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SearchIndexBuild100k, saved, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A ten-letter query typed one letter at a time through the search worker, each answer
// awaited before the next letter: the GUI thread's time per keystroke (the request and the
// delivered page) and the time from request to page.
void BM_SearchKeystrokes100k(benchmark::State& state) {
  History& history = searchHistory();
  (void)warmIndex(); // the pinyin forms are kept
  QuickPasteSearchWorker worker(history.container);
  worker.waitForIndex();
  QObject receiver;
  const QString typed = QStringLiteral("budgetnote");
  double guiMaxMs = 0;
  double latencyMaxMs = 0;
  for (auto _ : state) {
    for (qsizetype length = 1; length <= typed.size(); ++length) {
      bool answered = false;
      double callbackMs = 0;
      QElapsedTimer latency;
      latency.start();
      QElapsedTimer gui;
      gui.start();
      worker.fetchFilteredQuickPasteSnapshotPage(
          typed.left(length), kAll, 0, 30, &receiver, [&](const QuickPasteSnapshotPage& page) {
            QElapsedTimer applied;
            applied.start();
            benchmark::DoNotOptimize(page);
            answered = true;
            callbackMs = double(applied.nsecsElapsed()) / 1e6;
          });
      const double requestMs = double(gui.nsecsElapsed()) / 1e6;
      while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      latencyMaxMs = std::max(latencyMaxMs, double(latency.nsecsElapsed()) / 1e6);
      guiMaxMs = std::max(guiMaxMs, requestMs + callbackMs);
    }
  }
  state.counters["gui_max_ms"] = guiMaxMs;
  state.counters["latency_max_ms"] = latencyMaxMs;
}
BENCHMARK(BM_SearchKeystrokes100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference search, reading the history row by row (pinyin forms kept per item after
// the first search), for comparison.
struct Reference {
  QuickPastePageFetcher fetcher{*searchHistory().context};
  QuickPastePinyinTokenCache pinyin;
  QuickPasteClipboardSearch search{fetcher, [this](const QuickPasteItemSnapshot& item) {
                                     return pinyin.tokenFor(item.id, item.plainText);
                                   }};
};

void BM_ReferenceSearch100k(benchmark::State& state, QString query) {
  static Reference reference;
  (void)reference.search.fetchFilteredQuickPasteSnapshotPage(QStringLiteral("zzqx"), kAll, 0, 30);
  QuickPasteSnapshotPage page;
  for (auto _ : state) {
    page = reference.search.fetchFilteredQuickPasteSnapshotPage(query, kAll, 0, 30);
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = double(page.items.size());
}
BENCHMARK_CAPTURE(BM_ReferenceSearch100k, nowhere, QStringLiteral("zzqx"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ReferenceSearch100k, cjk, QStringLiteral("预算"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
