// The interface-language switch on the GUI thread, with 100k items stored and every window
// that carries texts open: the QuickPaste panel (summoned, with its cards), the stack panel
// and the settings window. One iteration is the setter plus every event the switch posts
// (rebuilds and retitles run on later turns), and the QuickPaste panel shown again (the switch
// lets go of it; the next showing builds it in the new language), so the figure is the GUI
// thread's whole share.
#include "app_model_fixture.h"
#include "quickpaste_history_mix.h"

#include "app/app_model_panel.h"
#include "app/settings_window_presenter.h"
#include "foundation/persistence/model_context.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

namespace {

using namespace olvu;

struct OpenWindows {
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointerMonitor;
  test::AppModelHarness h;
  AppModel* model = nullptr;
  std::unique_ptr<SettingsWindowPresenter> settings;

  OpenWindows() {
    persistence::ModelContext& context = *h.container->mainContext().value();
    for (int i = 0; i < bench::kItems; ++i) {
      context.insert(bench::mixItem(i));
      if ((i + 1) % 5000 == 0) (void)context.save();
    }
    (void)context.save();
    h.panelWindowSystem = &windowSystem;
    h.pointerMonitor = &pointerMonitor;
    h.screens.setDisplays({DisplayInfo{.id = 1,
                                       .name = QStringLiteral("DP-1"),
                                       .frame = QRectF(0, 0, 1920, 1080),
                                       .visibleFrame = QRectF(0, 0, 1920, 1080),
                                       .isPrimary = true}});
    model = &h.build();
    h.settle();
    model->quickPastePanel().showPanel();
    model->showStackPanel();
    settings = std::make_unique<SettingsWindowPresenter>(*model, SettingsWindowEnvironment{});
    settings->openSettingsWindow();
    drain();
  }

  static void drain() {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
};

void BM_InterfaceLanguageSwitch(benchmark::State& state) {
  OpenWindows windows;
  bool english = false;
  for (auto _ : state) {
    english = !english;
    windows.model->setInterfaceLanguagePreference(english ? AppInterfaceLanguage::English
                                                          : AppInterfaceLanguage::Chinese);
    OpenWindows::drain();
    windows.model->quickPastePanel().showPanel();
    OpenWindows::drain();
  }
  state.counters["items"] = bench::kItems;
}
BENCHMARK(BM_InterfaceLanguageSwitch)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
