// The appearance page's corner-radius slider dragged across its whole range, 0 to 40 pt (41
// steps), with the panel open as the live preview, over histories of 1k, 10k and 100k items:
// each step is the slider's write through the shared settings save (the mirror at once, the
// row handed to the store's executor, the age cleanup and storage-limit pass once it is
// stored) and the open panel re-shaped. The counters give the GUI thread's mean and longest
// step of every drag.
#include "app/app_model_fixture.h"
#include "quickpaste_history_mix.h"

#include "app/settings_appearance_pages_installer.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "settings/settings_access.h"
#include "settings/shell/settings_page_registry.h"
#include "settings/shell/settings_slider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace olvu;

void drain() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_CornerRadiusDrag41Steps(benchmark::State& state) {
  FakePanelWindowSystem windows;
  FakeGlobalPointerMonitor pointers;
  test::AppModelHarness h;
  persistence::ModelContext& context = *h.container->mainContext().value();
  for (int i = 0; i < int(state.range(0)); ++i) {
    context.insert(bench::mixItem(i));
    if ((i + 1) % 5000 == 0) (void)context.save();
  }
  (void)context.save();
  h.usePanelDesktop(windows, pointers);
  AppModel& model = h.build();
  h.settle();
  if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
    flows->showQuickPastePanelForSettingsPreview();
  drain();
  SettingsPageRegistry pages;
  registerSettingsAppearancePages(model, pages);
  std::unique_ptr<QWidget> page = pages.make(SettingsDestination::Appearance);
  page->resize(860, 1400);
  page->show();
  auto* slider = page->findChild<SettingsSlider*>(QStringLiteral("corner-radius"));
  if (!slider) {
    state.SkipWithError("no corner-radius slider");
    return;
  }
  drain();
  double worst = 0;
  double total = 0;
  int steps = 0;
  int overFrame = 0;
  bool up = true;
  for (auto _ : state) {
    for (int step = 0; step <= 40; ++step) {
      QElapsedTimer timer;
      timer.start();
      slider->dragTo(up ? step : 40 - step);
      drain();
      const double ms = double(timer.nsecsElapsed()) / 1e6;
      worst = std::max(worst, ms);
      total += ms;
      ++steps;
      if (ms > 16) ++overFrame;
    }
    up = !up;
  }
  // The rows are written on the store's executor: the last one has landed once it is idle.
  h.container->waitForCheckpoints();
  drain();
  const qint64 last = up ? 0 : 40;
  auto reader = h.container->makeContext();
  if (model.quickPasteWindowCornerRadius() != last || model.settingsSaveFailed() || !reader ||
      SettingsAccess::fetchSettings(**reader).object.quickPasteWindowCornerRadius != last)
    state.SkipWithError("the last step was not stored");
  state.counters["items"] = double(state.range(0));
  state.counters["mean_step_ms"] = total / std::max(steps, 1);
  state.counters["worst_step_ms"] = worst;
  state.counters["steps_over_16ms"] = overFrame;
}
BENCHMARK(BM_CornerRadiusDrag41Steps)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
