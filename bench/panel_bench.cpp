// The QuickPaste panel from the show call to its first painted frame, on the GUI thread:
// cold (a panel built and mapped for the first time) and warm (a re-show while the hidden
// panel is still mounted, repainted whole). The card grid is not part of the panel shell,
// so these figures are the shell's own share of the frame budget (16 ms).
//
// Then from the hot key's action to the first painted frame with 100k items stored: the
// whole model over the tests' fakes, so the figure holds the top bar and the card grid as
// well. `/prefetched`: the panel is built and the hide's prefetch holds the first page.
// `/cold`: the panel was let go (as a language switch does) and the first page is read from
// the store, so the showing builds the window, its views and the cards' first page.
#include "model_over_history.h"

#include "app/quick_paste_panel_assembly.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/panel/main_quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_view.h"

#include "paint_watch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace olvu;
using namespace std::chrono_literals;

using bench::PaintWatch;

struct Environment {
  Environment() {
    screens.setDisplays({{1, "D1", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0, true}});
  }
  FakeScreens screens;
  ManualClock clock;
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointer;
  QuickPastePanelEnvironment get() { return {screens, clock, windowSystem, pointer}; }
};

void waitForPaint(PaintWatch& watch) {
  while (!watch.painted)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_PanelShowToFirstPaintCold(benchmark::State& state) {
  Environment env;
  for (auto _ : state) {
    state.PauseTiming();
    auto controller =
        MainQuickPastePanel::make(env.get(), 16, [](QKeyEvent&) { return false; }, {});
    PaintWatch watch;
    MainQuickPastePanel::view(*controller)->installEventFilter(&watch);
    state.ResumeTiming();
    controller->show(std::nullopt);
    waitForPaint(watch);
    state.PauseTiming();
    controller.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PanelShowToFirstPaintCold)->Unit(benchmark::kMillisecond);

void BM_PanelReshowToFirstPaintWarm(benchmark::State& state) {
  Environment env;
  auto controller = MainQuickPastePanel::make(env.get(), 16, [](QKeyEvent&) { return false; }, {});
  QuickPastePanelView* view = MainQuickPastePanel::view(*controller);
  PaintWatch watch;
  view->installEventFilter(&watch);
  controller->show(std::nullopt);
  waitForPaint(watch);
  for (auto _ : state) {
    state.PauseTiming();
    controller->hideMountedWindow("quick-paste");
    watch.painted = false;
    state.ResumeTiming();
    controller->show(std::nullopt);
    view->update();
    waitForPaint(watch);
  }
}
BENCHMARK(BM_PanelReshowToFirstPaintWarm)->Unit(benchmark::kMillisecond);

// Runs the event loop until a frame is painted while the panel shows its cards (a paint of
// an empty panel before the first page lands does not count), or the deadline passes.
bool waitForFrameWithCards(bench::ModelOverHistory& s, PaintWatch& watch) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!watch.painted) continue;
    if (!s.model->quickPaste().displayedItems().isEmpty()) return true;
    watch.painted = false;
  }
  return false;
}

void BM_HotKeyToFirstPaint100k(benchmark::State& state, bool cold) {
  bench::ModelOverHistory s;
  PaintWatch watch;
  // Every widget's paint counts: the cards are painted by the grid, not by the root view.
  qApp->installEventFilter(&watch);
  s.model->quickPastePanel().togglePanel();
  if (!waitForFrameWithCards(s, watch)) {
    state.SkipWithError("the panel never showed its cards");
    qApp->removeEventFilter(&watch);
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    s.model->quickPastePanel().hidePanel(QStringLiteral("unspecified"));
    bench::ModelOverHistory::drain(); // the hide's prefetch reads the first page
    // A summons right on the heels of a hide is taken for the same key press and ignored;
    // the user's next summons comes a second later at the earliest.
    s.h.clock.advance(1s);
    bench::ModelOverHistory::drain();
    if (cold) {
      s.model->quickPastePanel().rebuildPanel();
      s.model->quickPasteData().scheduleVisibleQuickPasteCollectionsRefresh(false, 0ms);
      bench::ModelOverHistory::drain();
    }
    watch.painted = false;
    state.ResumeTiming();
    s.model->quickPastePanel().togglePanel();
    const bool shown = waitForFrameWithCards(s, watch);
    state.PauseTiming();
    if (!shown) {
      state.SkipWithError("the panel never showed its cards");
      break;
    }
    bench::ModelOverHistory::drain();
    state.ResumeTiming();
  }
  qApp->removeEventFilter(&watch);
  state.counters["cards"] = double(s.model->quickPaste().displayedItems().size());
}
BENCHMARK_CAPTURE(BM_HotKeyToFirstPaint100k, prefetched, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_HotKeyToFirstPaint100k, cold, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
