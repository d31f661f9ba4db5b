// Whole-process start-up: seeds a history store, starts the release `olvu` on the current X
// display with private folders, and times the launch until the "app-ready" line appears in
// its diagnostics log; then quits it the orderly way (SIGINT). Needs DISPLAY (scripts/bench
// is run from a desktop session or under scripts/xvfb-session).
#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "store/store_schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <csignal>

namespace olvu {
namespace {

// A data folder whose clipboard store holds `count` text items (seeded once per size).
const QTemporaryDir& seededHome(int count) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> homes;
  auto& home = homes[count];
  if (home) return *home;
  home = std::make_unique<QTemporaryDir>();
  const QString stores = home->filePath("data/com.brinmoor.olvu/OlvuStores");
  QDir().mkpath(stores);
  auto container = StoreSchema::makeSplitContainer(stores + "/settings.store",
                                                   stores + "/clipboard-local.store");
  auto context = (*container)->makeContext();
  const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
  for (int i = 0; i < count; ++i) {
    ClipboardItemValues v;
    v.id = QUuid::createUuid();
    v.content = QByteArray("history item ") + QByteArray::number(i) + QByteArray(200, 'x');
    v.plainText = QString::fromUtf8(v.content);
    v.contentHash =
        QString::fromLatin1(QCryptographicHash::hash(v.content, QCryptographicHash::Md5).toHex());
    v.timestamp = start.addSecs(i);
    (*context)->insert(ClipboardItem(v));
    if (i % 10000 == 9999) (void)(*context)->save();
  }
  (void)(*context)->save();
  // The guide stays closed so every launch measures the same work.
  QDir().mkpath(home->filePath("config/com.brinmoor.olvu"));
  QFile prefs(home->filePath("config/com.brinmoor.olvu/com.brinmoor.olvu.json"));
  prefs.open(QIODevice::WriteOnly);
  prefs.write("{\"olvu.firstLaunchOnboardingCompleted\": true}");
  return *home;
}

void BM_StartupToReady(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  const QTemporaryDir& home = seededHome(static_cast<int>(state.range(0)));
  const QString log =
      home.filePath("data/com.brinmoor.olvu/Olvu/Diagnostics/screenshot-diagnostics.log");
  QTemporaryDir runtime;
  for (auto _ : state) {
    const qsizetype before = QFile(log).size();
    QProcess olvu;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    olvu.setProcessEnvironment(env);
    QElapsedTimer elapsed;
    elapsed.start();
    olvu.start(QStringLiteral(OLVU_BINARY_DIR "/src/olvu"), {});
    bool ready = false;
    while (!ready && elapsed.elapsed() < 60000 && olvu.state() != QProcess::NotRunning) {
      QFile file(log);
      if (file.open(QIODevice::ReadOnly) && file.size() > before) {
        file.seek(before);
        ready = file.readAll().contains("app-ready");
      }
      if (!ready) QThread::usleep(500);
    }
    state.SetIterationTime(elapsed.nsecsElapsed() / 1e9);
    ::kill(static_cast<pid_t>(olvu.processId()), SIGINT);
    olvu.waitForFinished(15000);
    if (!ready) {
      state.SkipWithError("olvu did not report ready");
      return;
    }
  }
}
BENCHMARK(BM_StartupToReady)
    ->Arg(0)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace olvu
