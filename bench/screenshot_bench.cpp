// Region screenshots: the time from the hot key to painted overlays over the capture
// pipeline, the X11 grabs themselves, and the GUI thread's share of the diagnostics.
// The grabs need an X display ($DISPLAY) whose root is at least the grabbed size; the
// overlays paint on the offscreen platform.
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_permission_service.h"
#include "platform/fake/fake_screen_capture.h"
#include "platform/linux/xcb_screen_capture.h"
#include "platform/screen_capture.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"
#include "screenshot/capture/screenshot_manager.h"
#include "ui/modal_dialogs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace olvu {
namespace {

// Forwards to the app's diagnostics log and adds up the GUI thread's time in checkpoints.
class TimedDiagnostics final : public CaptureDiagnostics {
public:
  void checkpoint(const QString& name, const DiagnosticsMetadata& md) override {
    QElapsedTimer t;
    t.start();
    CaptureDiagnostics::shared().checkpoint(name, md);
    checkpointNs += t.nsecsElapsed();
  }
  void event(const QString& name, const DiagnosticsMetadata& md) override {
    CaptureDiagnostics::shared().event(name, md);
  }
  QUuid beginStage(const QString& name, double timeout, const DiagnosticsMetadata& md) override {
    return CaptureDiagnostics::shared().beginStage(name, timeout, md);
  }
  void endStage(const QUuid& stage, const QString& outcome,
                const DiagnosticsMetadata& md) override {
    CaptureDiagnostics::shared().endStage(stage, outcome, md);
  }
  void systemLog(const QString&) override {}
  qint64 checkpointNs = 0;
};

class NoDialogs final : public ModalDialogs {
public:
  std::optional<QString> chooseSaveDestination(const SaveRequest&) override { return {}; }
  QStringList chooseFolders(const OpenFoldersRequest&) override { return {}; }
  std::optional<QString> chooseFile(const OpenFileRequest&) override { return {}; }
  AlertChoice runAlert(const AlertRequest&) override { return AlertChoice::second; }
};

class NoEditors final : public ScreenshotEditorFactory {
public:
  std::shared_ptr<ScreenshotEditor> open(ScreenshotEditorRequest) override { return nullptr; }
};

// A desktop whose display-sized grabs are painted once: a grab hands out the same pixels
// again, as the X11 grab refills the same shared memory, so the figure is the pipeline's own
// and not the first touch of fresh pages.
class PaintedDesktopCapture final : public ScreenCapture {
public:
  explicit PaintedDesktopCapture(QList<QRect> rects) {
    for (const QRect& rect : rects) {
      QImage image(rect.size(), QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      images_.insert(rect, image);
    }
  }
  Expected<QImage> grab(const QRect& rect) override {
    if (!images_.contains(rect))
      return makeError(QStringLiteral("ScreenCapture"), 5, QStringLiteral("not painted"));
    return images_.value(rect);
  }

private:
  QHash<QRect, QImage> images_;
};

bool hasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// Hot key to painted overlays: the whole start-up (permission, listing, every display frozen,
// the window list, the overlays presented and painted) over `displays`, grabbing from
// `capture`.
void runStartups(benchmark::State& state, const QList<DisplayInfo>& displays,
                 ScreenCapture& capture, bool warmUpFirst = true) {
  FakePermissionService permission;
  FakeWindowList windows;
  FakePasteboard pasteboard;
  TimedDiagnostics diagnostics;
  NoDialogs dialogs;
  NoEditors editors;
  WorkerPool pool({.name = QStringLiteral("screenshot-bench")});
  CaptureManager capture_({.capture = &capture,
                           .permission = &permission,
                           .windows = &windows,
                           .displays = [&] { return displays; },
                           .clock = &Clock::system(),
                           .pool = &pool});
  ScreenshotManager manager(
      {.capture = &capture_,
       .diagnostics = &diagnostics,
       .clock = &Clock::system(),
       .editors = &editors,
       .dialogs = &dialogs,
       .pasteboard = &pasteboard,
       .pool = &pool,
       .pointer = [] { return QPointF(10, 10); },
       .screenForDisplay = [](const DisplayInfo&) { return QGuiApplication::primaryScreen(); },
       .isCompositing = [] { return false; },
       .activateApplication = {},
       .openScreenRecordingGuide = {},
       .makeHeartbeat = {},
       .frontmostApplication = {},
       .ownProcessId = 1,
       .ownBundleId = QStringLiteral("com.brinmoor.olvu")});
  if (warmUpFirst) {
    // As the app does in its deferred warm-up: windows and grab buffers made ahead.
    manager.warmUp();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    pool.waitForIdle();
  }
  qint64 runs = 0;
  double firstMs = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    manager.startCapture();
    while (!manager.activeSelectionOverlayPresentedAt() && manager.isCapturing())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!manager.overlayController()) {
      state.SkipWithError("the overlays did not come up");
      break;
    }
    for (SelectionOverlayWindow* window : manager.overlayController()->overlayWindows())
      window->repaint();
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    if (runs == 0) firstMs = double(t.nsecsElapsed()) / 1e6;
    manager.cancelCapture();
    while (manager.isScreenshotSessionActive())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // What the app's event loop does between two captures.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ++runs;
  }
  if (runs > 0) {
    state.counters["checkpoints_gui_ms_per_startup"] =
        double(diagnostics.checkpointNs) / 1e6 / runs;
    // The first start-up; without the warm-up it makes the overlay windows, their paint
    // buffers and the grab buffers, which later ones reuse.
    state.counters["first_ms"] = firstMs;
  }
}

QList<DisplayInfo> twoDisplays(int width, int height) {
  return {{.id = 1,
           .name = "DUMMY0",
           .frame = QRectF(0, 0, width, height),
           .visibleFrame = QRectF(0, 0, width, height),
           .scale = 1.0,
           .isPrimary = true},
          {.id = 2,
           .name = "DUMMY1",
           .frame = QRectF(width, 0, width, height),
           .visibleFrame = QRectF(width, 0, width, height),
           .scale = 1.0}};
}

void BM_HotKeyToPaintedOverlays_Two1600x1000(benchmark::State& state) {
  // Grabs from a painted desktop in memory, so the figure is the pipeline's own; the X11
  // grab of the same pixels is measured below.
  PaintedDesktopCapture capture({QRect(0, 0, 1600, 1000), QRect(1600, 0, 1600, 1000)});
  runStartups(state, twoDisplays(1600, 1000), capture);
}
BENCHMARK(BM_HotKeyToPaintedOverlays_Two1600x1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_HotKeyToPaintedOverlays_One3840x2160(benchmark::State& state) {
  PaintedDesktopCapture capture({QRect(0, 0, 3840, 2160)});
  runStartups(state, {twoDisplays(3840, 2160).front()}, capture);
}
BENCHMARK(BM_HotKeyToPaintedOverlays_One3840x2160)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_HotKeyToPaintedOverlays_X11Two1600x1000(benchmark::State& state) {
  if (!hasDisplay()) {
    state.SkipWithError("needs an X display of at least 3200x1000");
    return;
  }
  XcbScreenCapture capture;
  if (!capture.grab(QRect(0, 0, 3200, 1000))) {
    state.SkipWithError("the root is smaller than 3200x1000");
    return;
  }
  runStartups(state, twoDisplays(1600, 1000), capture);
}
BENCHMARK(BM_HotKeyToPaintedOverlays_X11Two1600x1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The hot key pressed before the app's warm-up ran.
void BM_HotKeyToPaintedOverlays_X11Two1600x1000_NoWarmUp(benchmark::State& state) {
  if (!hasDisplay()) {
    state.SkipWithError("needs an X display of at least 3200x1000");
    return;
  }
  XcbScreenCapture capture;
  runStartups(state, twoDisplays(1600, 1000), capture, false);
}
BENCHMARK(BM_HotKeyToPaintedOverlays_X11Two1600x1000_NoWarmUp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void grabBenchmark(benchmark::State& state, QRect rect) {
  if (!hasDisplay()) {
    state.SkipWithError("needs an X display");
    return;
  }
  XcbScreenCapture capture;
  if (!capture.grab(rect)) {
    state.SkipWithError("the root is smaller than the grab");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(capture.grab(rect));
  state.counters["shm"] = capture.usesSharedMemory() ? 1 : 0;
}

void BM_ShmGrab3840x2160(benchmark::State& state) {
  grabBenchmark(state, QRect(0, 0, 3840, 2160));
}
BENCHMARK(BM_ShmGrab3840x2160)->Unit(benchmark::kMillisecond);

// One poll of a 1920x1080 region, as the stream session polls (damage check and grab).
void BM_RegionPoll1920x1080(benchmark::State& state) {
  if (!hasDisplay()) {
    state.SkipWithError("needs an X display");
    return;
  }
  XcbScreenCapture capture;
  const QRect region(0, 0, 1920, 1080);
  if (!capture.grab(region)) {
    state.SkipWithError("the root is smaller than the grab");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(capture.takeDamageCount());
    benchmark::DoNotOptimize(capture.grab(region));
  }
}
BENCHMARK(BM_RegionPoll1920x1080)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace olvu
