// The running program's resident memory through a browse, as a user sees it in a process
// monitor: the release `olvu` over a 100k-item history, 5 s after ready (`start_MB`); the
// panel summoned and 5,000 cards walked with the right arrow key (`walked_MB`, the panel
// still up); the panel hidden 3 s (`hidden_3s_MB`); the full-screen browser opened, 300 rows
// walked down and closed, then 30 s of rest (`closed_30s_MB`). Keys go through xdotool (XTest).
// Needs DISPLAY with a window manager (scripts/xvfb-session; olvu_start_private_display).
#include "running_olvu.h"

#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

namespace olvu {
namespace {

void xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  tool.waitForFinished(120000);
}

// `count` presses of `key`, at most one every few milliseconds (as a held key repeats).
void walk(const QString& key, int count) {
  for (int done = 0; done < count; done += 500)
    xdotool({"key", "--delay", "4", "--repeat", QString::number(std::min(500, count - done)), key});
}

void BM_PanelMemoryWalk(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  for (auto _ : state) {
    bench::RunningOlvu olvu(static_cast<int>(state.range(0)));
    if (!olvu.ready()) {
      state.SkipWithError("olvu did not report ready");
      return;
    }
    QThread::msleep(5000);
    state.counters["start_MB"] = olvu.rssMB();
    xdotool({"key", "super+shift+v"});
    QThread::msleep(1500);
    walk(QStringLiteral("Right"), 5000);
    QThread::msleep(1000);
    state.counters["walked_MB"] = olvu.rssMB();
    xdotool({"key", "super+shift+v"});
    QThread::msleep(3000);
    state.counters["hidden_3s_MB"] = olvu.rssMB();
    xdotool({"key", "ctrl+alt+f"});
    QThread::msleep(1500);
    walk(QStringLiteral("Down"), 300);
    QThread::msleep(1000);
    state.counters["browser_MB"] = olvu.rssMB();
    xdotool({"key", "Escape"});
    QThread::msleep(30000);
    state.counters["closed_30s_MB"] = olvu.rssMB();
  }
}
BENCHMARK(BM_PanelMemoryWalk)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace olvu
