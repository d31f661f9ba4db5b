// The settings window on the GUI thread with 100k items stored: its first paint (the window
// built with its root view, shown and drawn; the turns after it, which build and draw the first
// page, are counted apart as `page_frame_cpu_ms`) and a switch of page through the sidebar (the
// header relabelled, the old page dropped, the new one built and the window drawn again).
#include "model_over_history.h"
#include "paint_watch.h"
#include "thread_cpu_time.h"

#include "app/settings_root_installer.h"
#include "app/settings_window.h"
#include "app/settings_window_presenter.h"
#include "settings/shell/settings_root_view.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace olvu;

SettingsWindowEnvironment withRoot() {
  SettingsWindowEnvironment env;
  env.makeRootView = makeSettingsRootView;
  return env;
}

void BM_SettingsWindowFirstPaint(benchmark::State& state) {
  bench::ModelOverHistory history;
  double pageFrameMs = 0;
  double longestTurnMs = 0;
  for (auto _ : state) {
    SettingsWindowPresenter presenter(*history.model, withRoot());
    presenter.openSettingsWindow();
    SettingsWindow* window = presenter.window();
    bench::PaintWatch watch;
    window->installEventFilter(&watch);
    // Up to the first frame: the window is drawn once it is exposed.
    for (int turn = 0; turn < 50 && !watch.painted; ++turn)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!watch.painted) {
      state.SkipWithError("the window did not paint");
      break;
    }
    state.PauseTiming();
    // The turns after the first frame: the first page built and the window drawn again. Each
    // turn of the event loop is timed: the longest is the stall a user could feel.
    const double before = bench::threadCpuMs();
    watch.painted = false;
    for (int turn = 0; turn < 5; ++turn) {
      const double turnStart = bench::threadCpuMs();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      longestTurnMs = std::max(longestTurnMs, bench::threadCpuMs() - turnStart);
    }
    if (!watch.painted) window->repaint();
    pageFrameMs += bench::threadCpuMs() - before;
    window->close();
    bench::ModelOverHistory::drain();
    state.ResumeTiming();
  }
  state.counters["page_frame_cpu_ms"] = pageFrameMs / double(state.iterations());
  state.counters["page_longest_turn_cpu_ms"] = longestTurnMs;
  state.counters["items"] = bench::kItems;
}
BENCHMARK(BM_SettingsWindowFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SettingsPageSwitch(benchmark::State& state) {
  bench::ModelOverHistory history;
  SettingsWindowPresenter presenter(*history.model, withRoot());
  presenter.openSettingsWindow();
  bench::ModelOverHistory::drain();
  auto* root = qobject_cast<SettingsRootView*>(presenter.window()->rootView());
  if (!root) {
    state.SkipWithError("no root view");
    return;
  }
  const QList<SettingsDestination> pages = root->sidebarDestinations();
  int next = 0;
  for (auto _ : state) {
    next = (next + 1) % int(pages.size());
    root->selectDestination(pages[next]);
    presenter.window()->repaint();
    bench::ModelOverHistory::drain();
  }
  state.counters["items"] = bench::kItems;
}
BENCHMARK(BM_SettingsPageSwitch)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
