// Pasting: the time from `PasteService::paste` to the text standing in a real target window
// on X11, the GUI thread's share of pasting a very large image, and one key event through
// the panel's keyboard map.
#include "capture/raster_image_encoding.h"
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_key_synthesizer.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_workspace.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_workspace.h"
#include "platform/linux/xtest_key_synthesizer.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_key_map.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace olvu {
namespace {

bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(200);
  }
  return true;
}

int reportedPastes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return QJsonDocument::fromJson(file.readAll()).object().value("pastes").toInt(-1);
}

QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(15000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// 50 pastes of a short text into a Qt text window of another process, each timed from the
// call to the moment the window holds it (120 ms of it is the wait before the keystroke).
void BM_PasteTextIntoTarget(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  QTemporaryDir dir;
  const QString report = dir.filePath("target.json");
  QProcess target;
  // The benchmarks run on the offscreen platform; the target is a real X window.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  target.setProcessEnvironment(environment);
  target.start(QStringLiteral(OLVU_BINARY_DIR "/bench/paste_target_window"), {report});
  target.waitForStarted();
  const quint32 window =
      runTool("xdotool", {"search", "--sync", "--pid", QString::number(target.processId())})
          .split('\n')
          .value(0)
          .toUInt();
  X11Pasteboard pasteboard;
  X11Workspace workspace;
  XTestKeySynthesizer keys;
  std::optional<RunningApplication> app;
  spinUntil([&] {
    for (const RunningApplication& a : workspace.runningApplications())
      if (a.windowId == window) app = a;
    return app.has_value() && reportedPastes(report) == 0;
  });
  if (!app) {
    state.SkipWithError("target window not found");
    return;
  }
  PasteService service({&pasteboard, &workspace, &keys, &Clock::system(),
                        QStringLiteral("com.brinmoor.olvu"), dir.path(), nullptr});
  ClipboardItem item;
  item.plainText = QStringLiteral("粘贴 paste 😀 ");
  std::vector<double> ms;
  for (auto _ : state) {
    const int before = reportedPastes(report);
    QElapsedTimer timer;
    timer.start();
    (void)service.paste(item, app, PasteFormat::PlainText);
    if (!spinUntil([&] { return reportedPastes(report) > before; })) {
      state.SkipWithError("the paste never arrived");
      break;
    }
    const double elapsed = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(elapsed);
    ms.push_back(elapsed * 1000);
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
  }
  target.kill();
  target.waitForFinished();
}
BENCHMARK(BM_PasteTextIntoTarget)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// The GUI thread's part of pasting a 7680x4320 JPEG image item: the PNG form is made on a
// worker afterwards and not counted.
void BM_PasteLargeImageOnGuiThread(benchmark::State& state) {
  QImage image(7680, 4320, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 80);
  ClipboardItem item;
  item.setContentType(ClipboardContentType::Image);
  item.content = jpeg;
  QTemporaryDir dir;
  FakePasteboard pasteboard;
  FakeWorkspace workspace;
  FakeKeySynthesizer keys;
  PasteService service({&pasteboard, &workspace, &keys, &Clock::system(),
                        QStringLiteral("com.brinmoor.olvu"), dir.path(), nullptr});
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.copy(item, PasteFormat::PlainText));
    state.PauseTiming();
    workerPool().waitForIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteLargeImageOnGuiThread)->Unit(benchmark::kMillisecond)->Iterations(10);

// One arrow key and one Return through the map with 1,000 cards displayed.
void BM_HandlePanelKeyEvent(benchmark::State& state) {
  QuickPasteKeyMapState panel;
  panel.displayedCount = 1000;
  panel.selectedIndex = 500;
  panel.selectedCard = QuickPasteKeyMapState::SelectedCard{};
  panel.rowMode = QuickPastePanelRowMode::Double;
  const HotKeyEvent right{true, 124, 0, {}, false};
  const HotKeyEvent copy{true, 8, 0x100000, QStringLiteral("c"), false};
  for (auto _ : state) {
    const auto move = decideQuickPasteKey(right, panel);
    benchmark::DoNotOptimize(quickPasteCardSelectionTarget(panel.rowMode, panel.displayedCount,
                                                           panel.selectedIndex, move.direction));
    benchmark::DoNotOptimize(decideQuickPasteKey(copy, panel));
  }
}
BENCHMARK(BM_HandlePanelKeyEvent)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace olvu
