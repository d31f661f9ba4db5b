// The data and sync page over 100k stored items: its first paint on the GUI thread (the page
// built, shown and drawn; the summary is measured on a worker and is not waited for), and the
// privacy page's blacklist of 1,000 applications scrolled a page at a time.
#include "model_over_history.h"
#include "paint_watch.h"

#include "app/settings_data_pages_installer.h"
#include "features/applications/applications_feature.h"
#include "search/recording_blacklist.h"
#include "settings/pages/settings_privacy_view.h"
#include "settings/shell/settings_page_registry.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

using namespace olvu;

std::unique_ptr<QWidget> page(AppModel& model, SettingsDestination destination) {
  SettingsPageRegistry pages;
  registerSettingsDataPages(model, pages);
  auto widget = pages.make(destination);
  widget->resize(860, 720);
  return widget;
}

void BM_DataPageFirstPaint(benchmark::State& state) {
  bench::ModelOverHistory history;
  for (auto _ : state) {
    auto widget = page(*history.model, SettingsDestination::Storage);
    bench::PaintWatch watch;
    widget->installEventFilter(&watch);
    widget->show();
    // Up to the first frame: the page is drawn once it is exposed.
    for (int turn = 0; turn < 50 && !watch.painted; ++turn)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!watch.painted) {
      state.SkipWithError("the page did not paint");
      break;
    }
    state.PauseTiming();
    widget.reset();
    bench::ModelOverHistory::drain();
    state.ResumeTiming();
  }
  state.counters["items"] = bench::kItems;
}
BENCHMARK(BM_DataPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BlacklistScroll(benchmark::State& state) {
  bench::ModelOverHistory history;
  RecordingBlacklist* blacklist = history.model->applications().blacklist();
  if (!blacklist) {
    state.SkipWithError("no blacklist");
    return;
  }
  for (int i = 0; i < 1000; ++i)
    blacklist->add(QStringLiteral("org.example.App%1").arg(i), QStringLiteral("App %1").arg(i));
  auto widget = page(*history.model, SettingsDestination::Apps);
  widget->show();
  bench::ModelOverHistory::drain();
  auto* view = qobject_cast<SettingsPrivacyView*>(widget.get());
  QScrollArea* list = view ? view->listArea() : nullptr;
  if (!list) {
    state.SkipWithError("no list");
    return;
  }
  QScrollBar* bar = list->verticalScrollBar();
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    list->viewport()->repaint();
  }
  state.counters["apps"] = 1000;
}
BENCHMARK(BM_BlacklistScroll)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
