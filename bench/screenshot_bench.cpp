// Region screenshots: the time from the hot key to painted overlays over the capture
// pipeline, the X11 grabs themselves, and the GUI thread's share of the diagnostics.
// The grabs need an X display ($DISPLAY) whose root is at least the grabbed size; the
// overlays paint on the offscreen platform.
#include "peak_memory.h"

#include "diagnostics/screenshot_diagnostics.h"
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_permission_service.h"
#include "platform/fake/fake_screen_capture.h"
#include "platform/linux/x11_display_sync.h"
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

// The capture pipeline over fakes but for the grabs: the managers as the app wires them.
struct CaptureRig {
  CaptureRig(const QList<DisplayInfo>& displays, ScreenCapture& grabs)
      : displays(displays), capture({.capture = &grabs,
                                     .permission = &permission,
                                     .windows = &windows,
                                     .displays = [this] { return this->displays; },
                                     .clock = &Clock::system(),
                                     .pool = &pool}),
        manager({.capture = &capture,
                 .diagnostics = &diagnostics,
                 .clock = &Clock::system(),
                 .editors = &editors,
                 .dialogs = &dialogs,
                 .pasteboard = &pasteboard,
                 .pool = &pool,
                 .pointer = [] { return QPointF(10, 10); },
                 .screenForDisplay =
                     [](const DisplayInfo&) { return QGuiApplication::primaryScreen(); },
                 .isCompositing = [] { return false; },
                 .activateApplication = {},
                 .openScreenRecordingGuide = {},
                 .makeHeartbeat = {},
                 .frontmostApplication = {},
                 .ownProcessId = 1,
                 .ownBundleId = QStringLiteral("com.brinmoor.olvu"),
                 .waitForDisplay = waitForQtX11Server}) {
    // The app's diagnostics log and its writer's thread exist from the launch on.
    ScreenshotDiagnostics::recordCheckpoint(QStringLiteral("benchmark-ready"), {});
  }

  // As the app does in its deferred warm-up: windows and grab buffers made ahead.
  void warmUp() {
    manager.warmUp();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    pool.waitForIdle();
  }

  // One start-up to every overlay presented and painted, then its cancel; the nanoseconds
  // to the painted overlays, none when they did not come up.
  std::optional<qint64> startPaintAndCancel() {
    QElapsedTimer t;
    t.start();
    manager.startCapture();
    while (!manager.activeSelectionOverlayPresentedAt() && manager.isCapturing())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!manager.overlayController()) return std::nullopt;
    for (SelectionOverlayWindow* window : manager.overlayController()->overlayWindows())
      window->repaint();
    const qint64 ns = t.nsecsElapsed();
    checkpointNsAtPaint = diagnostics.checkpointNs;
    manager.cancelCapture();
    while (manager.isScreenshotSessionActive())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // What the app's event loop does between two captures.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ns;
  }

  // The checkpoints' total when the last start-up's overlays were painted.
  qint64 checkpointNsAtPaint = 0;
  QList<DisplayInfo> displays;
  FakePermissionService permission;
  FakeWindowList windows;
  FakePasteboard pasteboard;
  TimedDiagnostics diagnostics;
  NoDialogs dialogs;
  NoEditors editors;
  WorkerPool pool{{.name = QStringLiteral("screenshot-bench")}};
  CaptureManager capture;
  ScreenshotManager manager;
};

// Hot key to painted overlays: the whole start-up (permission, listing, every display frozen,
// the window list, the overlays presented and painted) over `displays`, grabbing from
// `capture`.
void runStartups(benchmark::State& state, const QList<DisplayInfo>& displays,
                 ScreenCapture& capture, bool warmUpFirst = true) {
  CaptureRig rig(displays, capture);
  if (warmUpFirst) rig.warmUp();
  qint64 runs = 0;
  double firstMs = 0;
  double firstOwnMs = 0;
  for (auto _ : state) {
    const qint64 checkpointsBefore = rig.diagnostics.checkpointNs;
    const std::optional<qint64> ns = rig.startPaintAndCancel();
    if (!ns) {
      state.SkipWithError("the overlays did not come up");
      break;
    }
    state.SetIterationTime(double(*ns) / 1e9);
    if (runs == 0) {
      firstMs = double(*ns) / 1e6;
      firstOwnMs = double(*ns - (rig.checkpointNsAtPaint - checkpointsBefore)) / 1e6;
    }
    ++runs;
  }
  if (runs > 0) {
    state.counters["checkpoints_gui_ms_per_startup"] =
        double(rig.diagnostics.checkpointNs) / 1e6 / runs;
    // The first start-up; without the warm-up it makes the overlay windows, their paint
    // buffers and the grab buffers, which later ones reuse.
    state.counters["first_ms"] = firstMs;
    // The same without its checkpoints, whose file writes vary most with the machine's load.
    state.counters["first_own_ms"] = firstOwnMs;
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

// The same with the diagnostics session open, as the app opens it at launch: each checkpoint
// then also rewrites the session marker.
void BM_HotKeyToPaintedOverlays_Two1600x1000_DiagnosticsSession(benchmark::State& state) {
  PaintedDesktopCapture capture({QRect(0, 0, 1600, 1000), QRect(1600, 0, 1600, 1000)});
  ScreenshotDiagnostics::recordSessionStart();
  runStartups(state, twoDisplays(1600, 1000), capture);
  ScreenshotDiagnostics::recordSessionEnd(QStringLiteral("benchmark"));
}
BENCHMARK(BM_HotKeyToPaintedOverlays_Two1600x1000_DiagnosticsSession)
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

// Skips the benchmark unless $DISPLAY's root holds two 1600x1000 displays side by side.
bool canGrabTwo1600x1000(benchmark::State& state, XcbScreenCapture& capture) {
  if (!hasDisplay()) {
    state.SkipWithError("needs an X display of at least 3200x1000");
    return false;
  }
  if (const Expected<QImage> grab = capture.grab(QRect(0, 0, 3200, 1000)); !grab) {
    // Mostly a root smaller than 3200x1000.
    state.SkipWithError(
        qPrintable(QStringLiteral("no grab of 3200x1000: ") + grab.error().description));
    return false;
  }
  return true;
}

void BM_HotKeyToPaintedOverlays_X11Two1600x1000(benchmark::State& state) {
  XcbScreenCapture capture;
  if (!canGrabTwo1600x1000(state, capture)) return;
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

// The idle release on a real root: the resident set with the warm-up's windows and grab
// buffers kept after a capture (`kept_MB`, over the set before the warm-up), what is left of
// that once they were freed (`released_MB`), and the next start-up, which makes them again
// (the wall time).
void BM_IdleReleaseThenCapture_X11Two1600x1000(benchmark::State& state) {
  XcbScreenCapture capture;
  if (!canGrabTwo1600x1000(state, capture)) return;
  capture.releaseBuffers();
  CaptureRig rig(twoDisplays(1600, 1000), capture);
  double kept = 0;
  double released = 0;
  for (auto _ : state) {
    const double before = bench::residentMegabytes();
    rig.warmUp();
    if (!rig.startPaintAndCancel()) {
      state.SkipWithError("the overlays did not come up");
      return;
    }
    kept += bench::residentMegabytes() - before;
    rig.manager.releaseIdleBuffers();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.pool.waitForIdle();
    released += bench::residentMegabytes() - before;
    const std::optional<qint64> ns = rig.startPaintAndCancel();
    if (!ns) {
      state.SkipWithError("the overlays did not come up");
      return;
    }
    state.SetIterationTime(double(*ns) / 1e9);
    rig.manager.releaseIdleBuffers();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.pool.waitForIdle();
  }
  state.counters["kept_MB"] = kept / double(state.iterations());
  state.counters["released_MB"] = released / double(state.iterations());
}
BENCHMARK(BM_IdleReleaseThenCapture_X11Two1600x1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
