// The card grid over a 100k-item history of a realistic mix: painting a full two-row
// viewport of cards drawn for the first time, and scrolling through 10,000 cards that the
// data layer pages in as the row nears its end (the first page read on the GUI thread, every
// later one on the page reader's), with the longest GUI-thread step and what the grid holds
// in memory afterwards; the scroll once more with the image cards' thumbnails and PNG copies
// asked for as the app asks (their bytes read on the page reader's thread).
#include "peak_memory.h"
#include "quickpaste_history_mix.h"
#include "thread_cpu_time.h"

#include "analysis/content_analysis_service.h"
#include "analysis/quick_paste_syntax_highlighter.h"
#include "capture/thumbnail_store.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/quick_paste_thumbnails.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace olvu;
using namespace olvu::bench;

struct Grid {
  ManualClock clock;
  QuickPasteState state;
  QuickPastePageFetcher fetcher{*history().context};
  ContentAnalysisService analysis{[highlighter = std::make_shared<QuickPasteSyntaxHighlighter>()](
                                      const QString& text, const QString& language) {
    return highlighter->highlightedCode(text, language).value_or(HighlightedCode{});
  }};
  QuickPasteBrowserPageReader reader{history().container};
  QuickPastePaging paging{
      state,
      QuickPastePaging::databasePages(
          fetcher,
          [this](const QString&, const QuickPasteCategoryFilter& filter, qint64 offset,
                 qint64 limit, QObject* receiver, QuickPastePaging::PageCallback done) {
            reader.fetchListPage(filter, offset, limit, receiver, std::move(done));
          }),
      {},
      {}};
  QTemporaryDir thumbnailFolder;
  std::unique_ptr<ThumbnailStore> thumbnailStore;
  std::unique_ptr<QuickPasteThumbnails> thumbnails;
  int copiesAsked = 0;
  std::unique_ptr<QuickPasteCardGrid> grid;

  // The cards' source and looks as the app wires them: paging through the data layer and,
  // with images, their thumbnails and PNG copies (the copies counted instead of written).
  struct Source final : QuickPasteCardSource {
    explicit Source(Grid& g) : g(g) {}
    Grid& g;
    void loadMoreForItem(const QUuid& id) override { g.paging.loadMoreQuickPasteItemsIfNeeded(id); }
    void loadMoreForMetrics(const QuickPasteCardGridScrollMetrics& m, double distance) override {
      g.paging.loadMoreQuickPasteItemsIfNeeded(m, distance);
    }
    void prewarmImage(const QuickPasteItemSnapshot& card) override {
      if (g.thumbnails)
        g.thumbnails->prewarmImageCopy(card, [this, id = card.id] { return g.grid->isInView(id); });
    }
    bool isKeyRepeating() const override { return true; }
  };
  struct Looks final : QuickPasteCardLooks {
    explicit Looks(Grid& g) : g(g) {}
    Grid& g;
    ContentAnalysisService* analysis() const override { return &g.analysis; }
    WorkerPool* pool() const override { return &workerPool(); }
    QImage cachedThumbnail(const QUuid& id) const override {
      return g.thumbnailStore ? g.thumbnailStore->memoryCachedThumbnail(id) : QImage();
    }
    void loadThumbnail(const QuickPasteItemSnapshot& card, QObject* context,
                       ImageCallback done) override {
      if (g.thumbnails) g.thumbnails->quickPasteThumbnailImage(card, context, std::move(done));
    }
  };

  explicit Grid(bool images = false) {
    if (images) {
      thumbnailStore = std::make_unique<ThumbnailStore>(thumbnailFolder.path());
      thumbnails = std::make_unique<QuickPasteThumbnails>(
          *history().context, *thumbnailStore,
          QuickPasteThumbnails::Hooks{
              .prewarmMaterializedImagePath = [this](const StoredClipboardItem&) { ++copiesAsked; },
              .materializedPreviewPath = nullptr,
              .readItemWithContent =
                  [this](const QUuid& id, QObject* receiver,
                         QuickPasteThumbnails::ItemCallback done) {
                    reader.readItem(id, receiver, std::move(done));
                  },
              .hasMaterializedImagePath = nullptr});
    }
    grid = std::make_unique<QuickPasteCardGrid>(
        QuickPasteCardGridHost{&state, std::make_unique<Source>(*this), nullptr,
                               std::make_unique<Looks>(*this)},
        clock);
    grid->setRowMode(QuickPastePanelRowMode::Double);
    grid->resize(1296, 298);
    grid->show();
    paging.reloadQuickPasteItems({}, QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
    settle();
  }
  void settle() {
    for (int i = 0; i < 4 || state.quickPasteIsLoading(); ++i)
      QCoreApplication::processEvents();
  }
};

void BM_PaintFullViewportOfNewCards(benchmark::State& state) {
  Grid g;
  g.grid->viewport()->repaint();
  g.settle();
  for (auto _ : state) {
    state.PauseTiming();
    g.grid->cells().keepOnly({});
    state.ResumeTiming();
    g.grid->viewport()->repaint();
  }
  state.counters["cards"] = double(g.grid->paintedCellCount());
}

void BM_PaintFullViewportUnchanged(benchmark::State& state) {
  Grid g;
  g.grid->viewport()->repaint();
  g.settle();
  for (auto _ : state)
    g.grid->viewport()->repaint();
}

// Argument 1: with the image cards' thumbnails and copies.
void BM_Scroll10kCards(benchmark::State& state) {
  for (auto _ : state) {
    Grid g(state.range(0) != 0);
    g.grid->viewport()->repaint();
    g.settle();
    const qsizetype firstCells = g.grid->cells().count();
    const double firstBytes = double(g.grid->cells().imageBytes());
    double longestScroll = 0;    // a step of the row and its repaint
    double longestScrollCpu = 0; // the GUI thread's own processor time: the load left out
    double longestPage = 0;      // a turn of the event loop between steps (a page landing)
    int steps = 0;
    int over16 = 0;
    QElapsedTimer timer;
    while (g.state.displayedItems().size() < 10'000 && steps < 20'000) {
      timer.start();
      const double cpuBefore = threadCpuMs();
      g.grid->setHorizontalOffset(g.grid->horizontalOffset() + 206);
      g.grid->viewport()->repaint();
      const double ms = timer.nsecsElapsed() / 1e6;
      longestScroll = std::max(longestScroll, ms);
      longestScrollCpu = std::max(longestScrollCpu, threadCpuMs() - cpuBefore);
      if (ms > 16) ++over16;
      ++steps;
      do {
        timer.start();
        QCoreApplication::processEvents();
        longestPage = std::max(longestPage, timer.nsecsElapsed() / 1e6);
      } while (g.state.quickPasteIsLoading());
    }
    state.counters["cards"] = double(g.state.displayedItems().size());
    state.counters["steps"] = steps;
    state.counters["longest_scroll_step_ms"] = longestScroll;
    state.counters["longest_scroll_step_cpu_ms"] = longestScrollCpu;
    state.counters["steps_over_16ms"] = over16;
    state.counters["longest_page_turn_ms"] = longestPage;
    state.counters["cells_first_page"] = double(firstCells);
    state.counters["cells_after_10k"] = double(g.grid->cells().count());
    state.counters["cell_KB_first_page"] = firstBytes / 1024;
    state.counters["cell_KB_after_10k"] = double(g.grid->cells().imageBytes()) / 1024;
    state.counters["peak_MB"] = peakMegabytes();
    if (g.thumbnails) state.counters["copies_asked"] = g.copiesAsked;
  }
}

BENCHMARK(BM_PaintFullViewportOfNewCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullViewportUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll10kCards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
