// Long screenshots: stitching frames of a scrolled 1920 x 1080 region, finishing a tall strip
// without blocking the GUI thread, and translating recognised screenshot text offline.
// Run one benchmark per process (--benchmark_filter) to read its own peak memory.
#include "foundation/event_loop_stall_meter.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "peak_memory.h"
#include "screenshot/longshot/long_screenshot_frame_processor.h"
#include "screenshot/longshot/long_screenshot_stitcher.h"
#include "screenshot/translation/offline_translator.h"
#include "screenshot/translation/screenshot_translation_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace olvu {
namespace {

// Page-like content: rows of noisy "letters" on a light ground.
QImage tallPage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      std::uint32_t h = std::uint32_t(x / 3) * 2654435761u ^ std::uint32_t(y) * 2246822519u;
      h ^= h >> 13;
      h *= 3266489917u;
      const int v = (h & 3) == 0 ? int(h >> 25) : 235;
      line[x] = qRgb(v, v, v);
    }
  }
  return image;
}

// 30 frames of 1920 x 1080 scrolled 37 rows each, appended one after another on one core.
void BM_StitchThirtyScrolledFrames(benchmark::State& state) {
  const QImage page = tallPage(1920, 1080 + 30 * 37);
  // Views into the page: the frames cost no memory of their own.
  std::vector<QImage> frames;
  for (int i = 0; i <= 30; ++i)
    frames.emplace_back(page.constScanLine(i * 37), 1920, 1080, page.bytesPerLine(), page.format());
  for (auto _ : state) {
    LongScreenshotStitcher stitcher;
    for (const QImage& frame : frames)
      benchmark::DoNotOptimize(stitcher.append(frame));
    if (stitcher.totalRows() != 1080 + 30 * 37) state.SkipWithError("rows lost");
  }
  const double stripMB = 1920.0 * (1080 + 30 * 37) * 4 / (1024 * 1024);
  state.counters["ms_per_frame"] = benchmark::Counter(
      30, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["strip_MB"] = stripMB;
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_StitchThirtyScrolledFrames)->Unit(benchmark::kMillisecond);

// A strip of 20,000 rows of 1920 composed on the processor's executor while the GUI thread's
// event loop is measured.
void BM_FinishTallStrip(benchmark::State& state) {
  const QImage page = tallPage(1920, 20000);
  for (auto _ : state) {
    state.PauseTiming();
    LongScreenshotFrameProcessor processor([] { return std::chrono::milliseconds(0); }, {});
    for (int top = 0; top + 1080 <= 20000; top += 600) {
      processor.enqueue(page.copy(0, top, 1920, 1080));
      processor.waitForIdle();
    }
    QObject receiver;
    EventLoopStallMeter meter;
    state.ResumeTiming();
    meter.start();
    QImage result;
    processor.finishImage(&receiver, [&](QImage image) { result = std::move(image); });
    while (result.isNull())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    meter.stop();
    state.counters["rows"] = result.height();
    state.counters["gui_longest_gap_ms"] = double(meter.longestGap().count());
    state.counters["gui_longest_busy_ms"] = double(meter.longestBusy().count()) / 1000.0;
  }
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_FinishTallStrip)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten recognised Spanish regions translated by Apertium in one batch (one process).
void BM_ApertiumTenRegions(benchmark::State& state) {
  ManualClock clock;
  WorkerPool pool({.name = QStringLiteral("bench-translate"), .maxThreads = 1});
  OfflineTranslator translator(pool);
  ScreenshotTranslationTaskHost host(translator, nullptr, clock);
  bool done = false;
  host.onResult = [&](const QUuid&, const QList<ScreenshotTranslatedTextRegion>&) { done = true; };
  host.onFailure = [&](const QUuid&, const QString&) { done = true; };
  for (auto _ : state) {
    ScreenshotTranslationRequest request{
        QUuid::createUuid(), {}, QStringLiteral("es"), QStringLiteral("en")};
    for (int i = 0; i < 10; ++i)
      request.regions.append({QUuid::createUuid(),
                              QStringLiteral("El gato número %1 está en la casa.").arg(i),
                              {0, 20.0 * i, 200, 16},
                              16});
    done = false;
    host.setRequest(request);
    while (!done)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}
BENCHMARK(BM_ApertiumTenRegions)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace olvu
