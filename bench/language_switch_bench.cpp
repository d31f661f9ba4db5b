// The interface-language switch on the GUI thread, with 100k items stored and every window
// that carries texts open: the QuickPaste panel (summoned, with its cards), the stack panel
// and the settings window. One iteration is the setter plus every event the switch posts
// (rebuilds and retitles run on later turns), and the QuickPaste panel shown again (the switch
// lets go of it; the next showing builds it in the new language), so the figure is the GUI
// thread's whole share.
#include "model_over_history.h"

#include "app/interface_language.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_window_presenter.h"
#include "features/stack/stack_feature.h"

#include <benchmark/benchmark.h>

namespace {

using namespace olvu;

struct OpenWindows : bench::ModelOverHistory {
  std::unique_ptr<SettingsWindowPresenter> settings;

  OpenWindows() {
    model->quickPastePanel().showPanel();
    model->feature<olvu::StackFeature>()->showStackPanel();
    settings = std::make_unique<SettingsWindowPresenter>(*model, SettingsWindowEnvironment{});
    settings->openSettingsWindow();
    drain();
  }
};

void BM_InterfaceLanguageSwitch(benchmark::State& state) {
  OpenWindows windows;
  bool english = false;
  for (auto _ : state) {
    english = !english;
    windows.model->language().setPreference(english ? AppInterfaceLanguage::English
                                                    : AppInterfaceLanguage::Chinese);
    OpenWindows::drain();
    windows.model->quickPastePanel().showPanel();
    OpenWindows::drain();
  }
  state.counters["items"] = bench::kItems;
}
BENCHMARK(BM_InterfaceLanguageSwitch)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
