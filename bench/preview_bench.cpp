// The largest copy the preview cache makes: a 64 MiB file copied into the cache after its
// capture, on the materializer's worker. The time runs from the request to the copy's answer.
#include "peak_memory.h"
#include "preview/quick_look_preview_materializer.h"

#include "foundation/clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_PrimeFilePreviewCache64MiB(benchmark::State& state) {
  QTemporaryDir dir;
  const QString source = dir.filePath("large.bin");
  {
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 64; ++i)
      file.write(block);
  }
  olvu::QuickLookPreviewMaterializer materializer(dir.filePath("olvu-quicklook-preview"),
                                                  olvu::Clock::system());
  materializer.waitForBackgroundWork();
  int round = 0;
  for (auto _ : state) {
    bool answered = false;
    // A new hash each round, so every round copies anew.
    materializer.primeFilePreviewCacheIfPossible(
        source, QStringLiteral("%1").arg(++round, 64, 16, QLatin1Char('0')),
        [&](const std::optional<QUrl>&) { answered = true; });
    materializer.waitForBackgroundWork();
    while (!answered)
      QCoreApplication::processEvents();
  }
  state.counters["peak_MB"] = olvu::bench::peakMegabytes();
  state.SetBytesProcessed(state.iterations() * (qint64(64) << 20));
}
BENCHMARK(BM_PrimeFilePreviewCache64MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
