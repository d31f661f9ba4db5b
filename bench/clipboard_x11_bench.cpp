// How many copies of a burst are recorded: 300 copies by another X client at a fixed
// spacing, through the real X11 pasteboard and the capture monitor. Needs an X display
// (source scripts/xvfb-session; olvu_start_private_display); skipped without one.
#include "capture/clipboard_monitor.h"
#include "platform/fake/fake_workspace.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/x11_clipboard_owner_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace olvu {
namespace {

constexpr int kCopies = 300;

// Runs the event loop until `clock` reaches `deadline` ms.
void runEventsUntil(const QElapsedTimer& clock, qint64 deadline) {
  const qint64 remaining = deadline - clock.elapsed();
  if (remaining <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(int(remaining), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void BM_CopiesRecordedOutOf300(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  const qint64 spacing = state.range(0);
  int recorded = 0;
  for (auto _ : state) {
    X11Pasteboard pasteboard;
    FakeWorkspace workspace;
    ClipboardMonitor monitor(pasteboard, workspace, Clock::system());
    test::X11TestClipboardOwner owner;
    recorded = 0;
    monitor.onSnapshot = [&](const ClipboardSnapshot&) { ++recorded; };
    QElapsedTimer clock;
    clock.start();
    runEventsUntil(clock, 300); // the pasteboard reads what is there at start
    monitor.start();
    clock.restart();
    for (int i = 0; i < kCopies; ++i) {
      owner.copyText(QByteArray("burst copy ") + QByteArray::number(spacing) + ' ' +
                     QByteArray::number(i));
      runEventsUntil(clock, (i + 1) * spacing);
    }
    runEventsUntil(clock, kCopies * spacing + 2000); // the last ones land
    monitor.waitForBackgroundWork();
    runEventsUntil(clock, kCopies * spacing + 2100);
  }
  state.counters["recorded"] = recorded;
  state.counters["of"] = kCopies;
}
BENCHMARK(BM_CopiesRecordedOutOf300)
    ->ArgName("spacing_ms")
    ->Arg(200)
    ->Arg(100)
    ->Arg(50)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace olvu
