// Pinned windows: a huge picture pinned to its first frame, and one frame of a resize drag;
// and the selected-text copy button's work on the GUI thread for one mouse-up.
#include "features/pinned/pinned_image_controller.h"
#include "features/pinned/pinned_image_view.h"
#include "features/pinned/pinned_resize_rules.h"
#include "features/pinned/pinned_window.h"
#include "features/selectedtext/selected_text_copy_button_view.h"
#include "features/selectedtext/selected_text_copy_controller.h"
#include "features/selectedtext/selected_text_copy_monitor.h"
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "paint_watch.h"
#include "peak_memory.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "platform/fake/fake_selected_text_source.h"
#include "thread_cpu_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace olvu {
namespace {

using bench::PaintWatch;

struct Desk {
  Desk() {
    DisplayInfo display;
    display.frame = display.visibleFrame = QRectF(0, 0, 1440, 900);
    display.isPrimary = true;
    display.scale = 2;
    screens.setDisplays({display});
  }
  PinnedImageControllerHost host() {
    PinnedImageControllerHost h{screens, windows, Clock::system()};
    h.pool = &workerPool();
    return h;
  }
  FakeScreens screens;
  FakePanelWindowSystem windows;
};

// A 20000 x 20000 picture (as a decoded capture: 32-bit, 1.6 GB) pinned until its window has
// painted. `gui_ms` is the GUI thread's CPU time inside the pin call and the landing.
void BM_PinHugePictureToFirstFrame(benchmark::State& state) {
  Desk desk;
  QImage huge(20000, 20000, QImage::Format_ARGB32_Premultiplied);
  huge.fill(QColor(30, 120, 200));
  double guiMs = 0;
  for (auto _ : state) {
    PinnedImageController controller(desk.host());
    PaintWatch watch;
    const double cpuBefore = bench::threadCpuMs();
    controller.pin(huge, huge.size(), QByteArray(), std::nullopt, std::nullopt, std::nullopt);
    while (controller.windows().isEmpty())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    controller.windows().front()->content()->installEventFilter(&watch);
    while (!watch.painted)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    guiMs = bench::threadCpuMs() - cpuBefore;
  }
  state.counters["gui_ms"] = guiMs;
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_PinHugePictureToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of the image handle's drag on a 760 x 560 window: the frame computed from the
// press, applied, and the view painted again.
void BM_PinnedResizeDragFrame(benchmark::State& state) {
  Desk desk;
  PinnedImageController controller(desk.host());
  QImage picture(3000, 2000, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(200, 60, 60));
  controller.pin(picture, picture.size(), QByteArray("png"), std::nullopt, std::nullopt,
                 std::nullopt);
  while (controller.windows().isEmpty())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  PinnedWindow* window = controller.windows().front();
  const QRectF start = window->frame();
  int step = 0;
  for (auto _ : state) {
    const double d = double(step++ % 200);
    const QRectF frame =
        PinnedResize::handleFrame(start, QPointF(d, d * 0.7), QSizeF(260, 226),
                                  QRectF(0, 0, 1440, 900), PinnedResizeMode::AspectRatio);
    window->setFrame(frame);
    window->content()->repaint();
  }
  state.counters["window_w"] = window->width();
}
BENCHMARK(BM_PinnedResizeDragFrame)->Unit(benchmark::kMillisecond);

// One mouse-up after a drag over a word, as the GUI thread sees it: the press withdraws the
// button, the release asks for the selection, its reading (made off the GUI thread by the
// real source) arrives and is judged, and a new button panel is built, shown and painted
// beside the release. Each round selects at another place, so each builds a new panel.
void BM_SelectedTextMouseUp(benchmark::State& state) {
  Desk desk;
  FakeSelectedTextSource source;
  FakeGlobalPointerMonitor pointer;
  SelectedTextCopyController controller(desk.screens, desk.windows, Clock::system());
  RunningApplication editor;
  editor.identity.bundleId = QStringLiteral("editor");
  editor.processId = 42;
  SelectedTextCopyMonitorEnvironment env;
  env.source = &source;
  env.pointer = &pointer;
  env.screens = &desk.screens;
  env.clock = &Clock::system();
  env.frontmostApplication = [&editor] { return std::optional(editor); };
  env.ownBundleId = QStringLiteral("olvu");
  env.blacklistedBundleIDs = [] { return QSet<QString>{QStringLiteral("vault")}; };
  env.isOverOwnWindow = [](const QPointF&) { return false; };
  SelectedTextCopyMonitor monitor(std::move(env));
  monitor.onCandidateChanged = [&](const std::optional<SelectedTextCopyCandidate>& c) {
    if (!c) return controller.hide();
    controller.show(*c, [](const SelectedTextCopyCandidate&) {});
  };
  monitor.start();
  const SelectedTextReading reading{QStringLiteral("a selected word"), std::nullopt, editor, false};
  int round = 0;
  double guiMs = 0;
  double shownMs = 0;
  for (auto _ : state) {
    const QPointF at(200 + (round % 50) * 10, 300 + (round % 7) * 20);
    ++round;
    const double cpuBefore = bench::threadCpuMs();
    pointer.pressPrimary(at - QPointF(120, 0));
    pointer.releasePrimary(at);
    source.answer(reading);
    shownMs += bench::threadCpuMs() - cpuBefore;
    PaintWatch watch;
    controller.view()->installEventFilter(&watch);
    while (!watch.painted)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    guiMs += bench::threadCpuMs() - cpuBefore;
  }
  state.counters["gui_ms_per_mouse_up"] = guiMs / double(std::max(round, 1));
  // Of that, up to the panel's show (the rest is its first paint).
  state.counters["to_show_ms"] = shownMs / double(std::max(round, 1));
}
BENCHMARK(BM_SelectedTextMouseUp)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace olvu
