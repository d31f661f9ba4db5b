// The diagnostics log: lines per second through ScreenshotDiagnostics::record with eight
// metadata pairs (the writer queue drained, so the figure is what reaches the disk), and
// what one record call costs its caller (the GUI thread). bench_main.cpp points
// XDG_DATA_HOME at a temporary folder before the application starts, so the log goes to
// <temp>/data/com.brinmoor.olvu/Olvu/Diagnostics, never to the user's folder.
#include "diagnostics/screenshot_diagnostics.h"
#include "peak_memory.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {
using namespace olvu;
using olvu::bench::peakMegabytes;

// Eight pairs like those of a capture event.
DiagnosticsMetadata captureMetadata(int i) {
  return {{QStringLiteral("app"), QStringLiteral("org.example.editor")},
          {QStringLiteral("bytes"), QString::number(2048 + i % 4096)},
          {QStringLiteral("durationMs"), QString::number(i % 250)},
          {QStringLiteral("format"), QStringLiteral("public.png")},
          {QStringLiteral("height"), QStringLiteral("1080")},
          {QStringLiteral("id"),
           QStringLiteral("4F0C2A9E-6B1D-4C7A-9E3F-%1").arg(i, 12, 10, QLatin1Char('0'))},
          {QStringLiteral("outcome"), QStringLiteral("stored")},
          {QStringLiteral("width"), QStringLiteral("1920")}};
}

// Refuses to run unless the log goes to a temporary folder.
bool logFolderIsPrivate(benchmark::State& state) {
  const QString folder = ScreenshotDiagnostics::diagnosticsDirectory();
  if (!folder.startsWith(QDir::tempPath())) {
    const std::string message = "the diagnostics folder is not temporary: " + folder.toStdString();
    state.SkipWithError(message.c_str());
    return false;
  }
  return true;
}

// Throughput: a batch of lines recorded, then waited for until written.
void BM_RecordThroughput(benchmark::State& state) {
  if (!logFolderIsPrivate(state)) return;
  const int batch = static_cast<int>(state.range(0));
  ScreenshotDiagnostics::waitForIdle();
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i)
      ScreenshotDiagnostics::record(QStringLiteral("capture-stored"), captureMetadata(n++));
    ScreenshotDiagnostics::waitForIdle();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * batch);
  const QByteArray line =
      DiagnosticsLine::line(QDateTime::currentDateTimeUtc(), QStringLiteral("capture-stored"),
                            captureMetadata(0))
          .toUtf8();
  state.counters["line_bytes"] = static_cast<double>(line.size());
  // The lines did reach the folder (the active log and the rotated ones).
  qint64 written = 0;
  for (const QFileInfo& file :
       QDir(ScreenshotDiagnostics::diagnosticsDirectory()).entryInfoList(QDir::Files))
    written += file.size();
  state.counters["folder_KB"] = static_cast<double>(written) / 1024.0;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_RecordThroughput)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The caller's cost of one record call, timed call by call while the worker writes the
// earlier lines; the queue is drained (untimed) every 1000 calls, so it stays as short as
// in a busy app. Arg 0: the metadata is built beforehand; Arg 1: built for each call, as a
// caller usually does. Counters: median, 99th percentile and longest call in µs.
void BM_RecordCallerCost(benchmark::State& state) {
  if (!logFolderIsPrivate(state)) return;
  const bool buildsMetadata = state.range(0) != 0;
  const DiagnosticsMetadata prebuilt = captureMetadata(0);
  const QString event = QStringLiteral("capture-stored");
  std::vector<double> micros;
  micros.reserve(200000);
  ScreenshotDiagnostics::waitForIdle();
  int n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (buildsMetadata)
      ScreenshotDiagnostics::record(event, captureMetadata(n));
    else
      ScreenshotDiagnostics::record(event, prebuilt);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    micros.push_back(took.count() * 1e6);
    if (++n % 1000 == 0) ScreenshotDiagnostics::waitForIdle();
  }
  ScreenshotDiagnostics::waitForIdle();
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))];
  };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_RecordCallerCost)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20000);

} // namespace
