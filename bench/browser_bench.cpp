// The full-screen browser over a 100k-item history of a realistic mix: opening it to its
// first painted frame, scrolling through 5,000 cards paged in 50 at a time as cards near the
// end come into view (the longest GUI-thread step; pages after the first are read off it), and
// the preview window's GUI-thread time for a 50-megapixel picture (its size read from the
// header, the decoding on a worker).
#include "peak_memory.h"
#include "quickpaste_history_mix.h"
#include "thread_cpu_time.h"

#include "analysis/content_analysis_service.h"
#include "analysis/quick_paste_syntax_highlighter.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "quickpaste/browser/quick_paste_fullscreen_browser_window.h"
#include "quickpaste/browser/quick_paste_preview_window.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

using namespace olvu;
using namespace olvu::bench;

// One turn of the app's running event loop: the posted events, then the objects let go of
// with `deleteLater` (the workers' result relays, each holding the card image it carried).
// Outside a running event loop Qt keeps those until one starts, which a bench never does:
// without this, every card image painted on the way stays in memory.
void finishEventLoopTurn() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DisplayInfo screen() {
  DisplayInfo d;
  d.id = 1;
  d.frame = d.visibleFrame = QRectF(0, 0, 1920, 1080);
  d.isPrimary = true;
  return d;
}

// The browser window as the app builds it, paging the store the way the data layer does:
// any of the last ten cards coming into view loads the next 50, the first page read at once,
// every later one on the page reader's thread and appended when it lands.
struct Browser {
  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  QuickPastePageFetcher fetcher{*history().context};
  QuickPasteBrowserPageReader reader{history().container};
  ContentAnalysisService analysis{[highlighter = std::make_shared<QuickPasteSyntaxHighlighter>()](
                                      const QString& text, const QString& language) {
    return highlighter->highlightedCode(text, language).value_or(HighlightedCode{});
  }};
  QList<QuickPasteItemSnapshot> cards;
  bool hasMore = true;
  bool loading = false;
  qint64 offset = 0;
  QObject receiver;
  std::unique_ptr<QuickPasteFullscreenBrowserWindow> window;

  Browser() {
    screens.setDisplays({screen()});
    windows.setCompositing(false);
    struct Looks final : QuickPasteCardLooks {
      explicit Looks(ContentAnalysisService& analysis) : service(analysis) {}
      ContentAnalysisService& service;
      ContentAnalysisService* analysis() const override { return &service; }
      WorkerPool* pool() const override { return &workerPool(); }
    };
    QuickPasteFullscreenBrowserGridHost host;
    host.cardCameIntoView = [this](const QUuid& id) {
      for (qsizetype i = std::max<qsizetype>(cards.size() - 10, 0); i < cards.size(); ++i)
        if (cards[i].id == id && hasMore) return loadPage();
    };
    window = std::make_unique<QuickPasteFullscreenBrowserWindow>(
        std::make_unique<QuickPasteFullscreenBrowserView>(std::make_unique<Looks>(analysis), host),
        screens, clock, windows, QuickPasteFullscreenBrowserWindowHost{});
  }
  // The GUI thread's part of a page: reading the first one, appending each.
  double longestPageMs = 0;
  void loadPage() {
    if (loading) return;
    loading = true;
    if (offset == 0) return append(fetcher.fetchUnfilteredQuickPasteSnapshotPage(0, 50));
    reader.fetchUnfilteredPage(offset, 50, &receiver,
                               [this](const QuickPasteSnapshotPage& page) { append(page); });
  }
  void append(const QuickPasteSnapshotPage& page) {
    QElapsedTimer timer;
    timer.start();
    cards += page.items;
    offset = page.matchedCount;
    hasMore = page.hasMore && !page.items.isEmpty();
    loading = false;
    window->view()->setSnapshots(cards, hasMore);
    longestPageMs = std::max(longestPageMs, timer.nsecsElapsed() / 1e6);
  }
  void open() {
    loadPage();
    window->show(screen(), nullptr, {});
    // The layout lands with the show's events; then the first frame is painted.
    QCoreApplication::processEvents();
    window->view()->grid()->viewport()->repaint();
  }
};

void BM_OpenToFirstPaintedFrame(benchmark::State& state) {
  history();
  for (auto _ : state) {
    state.PauseTiming();
    Browser b;
    state.ResumeTiming();
    b.open();
    state.PauseTiming();
    state.counters["cards_painted"] = double(b.window->view()->grid()->paintedCellCount());
    b.window->hide(false);
    finishEventLoopTurn();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peakMegabytes();
}

void BM_Scroll5kCards(benchmark::State& state) {
  history();
  for (auto _ : state) {
    Browser b;
    b.open();
    QuickPasteFullscreenBrowserGrid* grid = b.window->view()->grid();
    QScrollBar* bar = grid->verticalScrollBar();
    double longest = 0;
    double longestCpu = 0; // the GUI thread's own processor time: the load left out
    int steps = 0;
    bool first = true;
    int over16 = 0;
    QElapsedTimer timer;
    while (b.cards.size() < 5'000 && steps < 20'000) {
      timer.start();
      const double cpuBefore = threadCpuMs();
      bar->setValue(bar->value() + 160); // one row
      grid->viewport()->repaint();
      finishEventLoopTurn();
      // The first step paints a screenful of cards never drawn before (fonts, caches).
      const double ms = timer.nsecsElapsed() / 1e6;
      if (!first) longest = std::max(longest, ms);
      if (!first) longestCpu = std::max(longestCpu, threadCpuMs() - cpuBefore);
      if (!first && ms > 16) ++over16;
      first = false;
      ++steps;
    }
    state.counters["cards"] = double(b.cards.size());
    state.counters["steps"] = steps;
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["longest_page_ms"] = b.longestPageMs;
    state.counters["steps_over_16ms"] = over16;
    state.counters["peak_MB"] = peakMegabytes();
  }
}

void BM_Preview50MegapixelPicture(benchmark::State& state) {
  QImage picture(7072, 7072, QImage::Format_RGB32);
  picture.fill(QColor(90, 140, 200));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG", 100);
  picture = QImage();
  ClipboardItem item;
  item.setContentType(ClipboardContentType::Image);
  item.content = png;
  ManualClock clock;
  FakeScreens screens;
  screens.setDisplays({screen()});
  FakePanelWindowSystem windows;
  windows.setCompositing(false);
  QuickPastePreviewWindowHost host;
  host.panelWidth = [] { return 1320.0; };
  QuickPastePreviewWindow preview(screens, windows, QuickPastePreviewServices{clock, workerPool()},
                                  host, {});
  for (auto _ : state) {
    const bool shown = preview.show(item, QRectF(300, 40, 200, 146), screen(),
                                    QRectF(300, 20, 1320, 220), nullptr);
    state.PauseTiming();
    if (!shown) state.SkipWithError("the picture was not previewed");
    preview.hide();
    state.ResumeTiming();
  }
  state.counters["png_MB"] = double(png.size()) / (1 << 20);
}

BENCHMARK(BM_OpenToFirstPaintedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll5kCards)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Preview50MegapixelPicture)->Unit(benchmark::kMillisecond);

} // namespace
