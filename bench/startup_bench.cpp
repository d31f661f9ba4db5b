// Whole-process start-up: seeds a history store, starts the release `olvu` on the current X
// display with private folders, and times the launch until the "app-ready" line appears in
// its diagnostics log. The app runs with OLVU_STARTUP_PROBE, so 5 s after ready it writes
// "app-settled" with the longest time its GUI thread stood still meanwhile (the warm-up runs
// 2 s after ready) and its processor time since it started; then it is quit the orderly way
// (SIGINT). `BM_SecondLaunchToExit` times a launch made while an instance runs, from the
// spawn to its exit after it handed "activate" over. Needs DISPLAY (scripts/bench is run from a
// desktop session or under scripts/xvfb-session).
#include "olvu_launch_home.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace olvu {
namespace {

using bench::privateEnvironment;
using bench::seededHome;

// The number after `key=` on the log's `event` line, or -1.
double loggedValue(const QByteArray& log, const char* event, const char* key) {
  const QRegularExpression line(
      QStringLiteral("\\] %1 .*\\b%2=(\\d+)").arg(QLatin1String(event), QLatin1String(key)));
  const auto match = line.match(QString::fromUtf8(log));
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// One launch over `home`, quit 5 s after ready: the wall time from the spawn to the
// "app-ready" line, the app's own figure for it (counted from the process start), the longest
// GUI stall in the 5 s after ready and the processor time until then (the 1 ms stall meter's
// own wake-ups included). None when it did not report ready and settled.
struct Launch {
  double wallSeconds = 0;
  double appReadyMs = 0;
  double stallMs = 0;
  double cpuMs = 0;
};
std::optional<Launch> launchUntilSettled(const QTemporaryDir& home, const QTemporaryDir& runtime) {
  const QString log =
      home.filePath("data/com.brinmoor.olvu/Olvu/Diagnostics/screenshot-diagnostics.log");
  const qsizetype before = QFile(log).size();
  QProcess olvu;
  QProcessEnvironment env = privateEnvironment(home, runtime);
  env.insert("OLVU_STARTUP_PROBE", "1");
  olvu.setProcessEnvironment(env);
  QElapsedTimer elapsed;
  elapsed.start();
  olvu.start(QStringLiteral(OLVU_BINARY_DIR "/src/olvu"), {});
  QByteArray written;
  const auto readLog = [&] {
    QFile file(log);
    if (file.open(QIODevice::ReadOnly) && file.size() > before) {
      file.seek(before);
      written = file.readAll();
    }
  };
  bool ready = false;
  while (!ready && elapsed.elapsed() < 60000 && olvu.state() != QProcess::NotRunning) {
    readLog();
    ready = written.contains("app-ready");
    if (!ready) QThread::usleep(500);
  }
  Launch launch{.wallSeconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9};
  bool settled = false;
  while (ready && !settled && elapsed.elapsed() < 90000 && olvu.state() != QProcess::NotRunning) {
    QThread::msleep(20);
    readLog();
    settled = written.contains("app-settled");
  }
  ::kill(static_cast<pid_t>(olvu.processId()), SIGINT);
  olvu.waitForFinished(15000);
  if (!ready || !settled) return std::nullopt;
  launch.appReadyMs = loggedValue(written, "app-ready", "elapsedMs");
  launch.stallMs = loggedValue(written, "app-settled", "longestStallMs");
  launch.cpuMs = loggedValue(written, "app-settled", "cpuMs");
  return launch;
}

// Per launch over `homeOf(launch)`: the wall time to ready is the iteration time; the app's
// own figure (`app_ready_ms`), the stall (`stall_ms`, `worst_stall_ms`) and the processor
// time (`cpu_ms`) are means over the launches.
void measureLaunches(benchmark::State& state, const std::function<const QTemporaryDir&()>& homeOf) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  QTemporaryDir runtime;
  double appReady = 0, stall = 0, cpu = 0, worstStall = 0;
  for (auto _ : state) {
    const std::optional<Launch> launch = launchUntilSettled(homeOf(), runtime);
    if (!launch) {
      state.SkipWithError("olvu did not report ready and settled");
      return;
    }
    state.SetIterationTime(launch->wallSeconds);
    appReady += launch->appReadyMs;
    stall += launch->stallMs;
    worstStall = std::max(worstStall, launch->stallMs);
    cpu += launch->cpuMs;
  }
  const auto launches = static_cast<double>(state.iterations());
  state.counters["app_ready_ms"] = appReady / launches;
  state.counters["stall_ms"] = stall / launches;
  state.counters["worst_stall_ms"] = worstStall;
  state.counters["cpu_ms"] = cpu / launches;
}

// Launches over one seeded history (the store and the welcome-items decision already made).
void BM_StartupToReady(benchmark::State& state) {
  const QTemporaryDir& home = seededHome(static_cast<int>(state.range(0)));
  measureLaunches(state, [&home]() -> const QTemporaryDir& { return home; });
}
BENCHMARK(BM_StartupToReady)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The very first start of a new user: every launch in a fresh home with no store, so it makes
// the stores and decides on (and installs) the welcome items; only the guide stays closed.
void BM_FirstStartToReady(benchmark::State& state) {
  std::unique_ptr<QTemporaryDir> home;
  measureLaunches(state, [&home]() -> const QTemporaryDir& {
    home = std::make_unique<QTemporaryDir>();
    QDir().mkpath(home->filePath("config/com.brinmoor.olvu"));
    QFile prefs(home->filePath("config/com.brinmoor.olvu/com.brinmoor.olvu.json"));
    prefs.open(QIODevice::WriteOnly);
    prefs.write("{\"olvu.firstLaunchOnboardingCompleted\": true}");
    return *home;
  });
}
BENCHMARK(BM_FirstStartToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A second launch while the first runs: from the spawn of `olvu` (the launcher) to the exit of
// the process that only hands "activate" to the running instance (its status must be 0 and
// the first must hear it). The median and the longest of the launches are reported too.
void BM_SecondLaunchToExit(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  const QTemporaryDir& home = seededHome(0);
  QTemporaryDir runtime;
  const QProcessEnvironment env = privateEnvironment(home, runtime);
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(OLVU_BINARY_DIR "/src/olvu"), {});
  QByteArray err;
  QElapsedTimer wait;
  wait.start();
  while (!err.contains("ready") && wait.elapsed() < 60000 &&
         first.state() != QProcess::NotRunning) {
    first.waitForReadyRead(100);
    err += first.readAllStandardError();
  }
  if (!err.contains("ready")) {
    state.SkipWithError("the first instance did not start");
    return;
  }
  int heard = 0;
  std::vector<double> launchMs;
  for (auto _ : state) {
    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer elapsed;
    elapsed.start();
    second.start(QStringLiteral(OLVU_BINARY_DIR "/src/olvu"), {});
    const bool exited = second.waitForFinished(30000);
    state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    launchMs.push_back(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
    if (!exited || second.exitCode() != 0) {
      state.SkipWithError("the second launch did not exit with 0");
      break;
    }
    first.waitForReadyRead(50);
    err = first.readAllStandardError();
    heard += int(err.count("activated by another launch"));
  }
  QElapsedTimer drain;
  drain.start();
  while (heard < state.iterations() && drain.elapsed() < 2000) {
    first.waitForReadyRead(100);
    heard += int(first.readAllStandardError().count("activated by another launch"));
  }
  state.counters["heard"] = heard;
  if (!launchMs.empty()) {
    std::ranges::sort(launchMs);
    const std::size_t n = launchMs.size();
    state.counters["median_ms"] =
        n % 2 ? launchMs[n / 2] : (launchMs[n / 2 - 1] + launchMs[n / 2]) / 2;
    state.counters["longest_ms"] = launchMs.back();
  }
  ::kill(static_cast<pid_t>(first.processId()), SIGINT);
  first.waitForFinished(15000);
}
BENCHMARK(BM_SecondLaunchToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace olvu
