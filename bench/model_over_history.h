#pragma once
// The whole model over the tests' fakes with the 100k-item history stored and the panel's
// window system in place, for the benchmarks that time what the user does in the app.
#include "app/app_model_fixture.h"
#include "quickpaste_history_mix.h"

#include "foundation/persistence/model_context.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace olvu::bench {

struct ModelOverHistory {
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointerMonitor;
  test::AppModelHarness h;
  AppModel* model = nullptr;

  ModelOverHistory() {
    persistence::ModelContext& context = *h.container->mainContext().value();
    for (int i = 0; i < kItems; ++i) {
      context.insert(mixItem(i));
      if ((i + 1) % 5000 == 0) (void)context.save();
    }
    (void)context.save();
    h.usePanelDesktop(windowSystem, pointerMonitor);
    model = &h.build();
    h.settle();
  }

  // Runs what the last step posted (rebuilds, retitles, repaints).
  static void drain() {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
};

} // namespace olvu::bench
