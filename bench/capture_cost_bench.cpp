// What one copied line costs: bytes written to disk, CPU and GUI-thread time per capture,
// through the real ingest into a store on disk with the usage order beside it.
#include "model/clipboard_content_hashing.h"
#include "store/store_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "capture_pipeline.h"

namespace olvu {
namespace {

// The process's I/O counters: bytes handed to write calls (`wchar`) and bytes it caused to
// be written to the storage device (`write_bytes`, counted as pages get dirty).
struct IoCounters {
  qint64 wchar = 0;
  qint64 writeBytes = 0;
  static IoCounters now() {
    QFile file(QStringLiteral("/proc/self/io"));
    IoCounters counters;
    if (!file.open(QIODevice::ReadOnly)) return counters;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QList<QByteArray> parts = line.split(':');
      if (parts.size() != 2) continue;
      if (parts[0] == "wchar") counters.wchar = parts[1].trimmed().toLongLong();
      if (parts[0] == "write_bytes") counters.writeBytes = parts[1].trimmed().toLongLong();
    }
    return counters;
  }
};

// Bytes written to the block device holding `folder` (its sectors written, from sysfs): what
// really reached the disk, journal included, whoever wrote it. Only meaningful on a device
// the benchmark has to itself (a loop-mounted file system as TMPDIR); -1 when unknown.
qint64 deviceBytesWritten(const QString& folder) {
  struct stat info {};
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return -1;
  QFile file(
      QStringLiteral("/sys/dev/block/%1:%2/stat").arg(major(info.st_dev)).arg(minor(info.st_dev)));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = file.readAll().simplified().split(' ');
  return fields.size() > 6 ? fields[6].toLongLong() * 512 : -1;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// At human pace the kernel writes dirty pages back between two copies, so a page the next
// copy touches again is written again. Syncing the folder's files after each copy stands in
// for that; without it rewrites of a still-dirty page would count once.
void writeBack(const QString& folder) {
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
    const int fd = ::open(QFile::encodeName(info.filePath()).constData(), O_RDONLY);
    if (fd < 0) continue;
    (void)::fdatasync(fd);
    ::close(fd);
  }
}

// The file's inode: a file replaced atomically (written anew) gets another one.
ino_t inodeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The page size the store file was made with (its header's bytes 16-17, big-endian; 1 means
// 65,536): a log frame is a page and a 24-byte frame header.
int storePageSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 4096;
  const QByteArray header = file.read(18);
  if (header.size() < 18) return 4096;
  const int size = (static_cast<uchar>(header[16]) << 8) | static_cast<uchar>(header[17]);
  return size == 1 ? 65536 : size;
}

// Histories of one-line texts (as most copies are), made once per size and copied for
// each run, so runs start from the same files.
QString historyTemplate(int count) {
  static QTemporaryDir cache;
  static QMap<int, QString> made;
  if (made.contains(count)) return made[count];
  const QString path = cache.filePath(QStringLiteral("history-%1.store").arg(count));
  {
    auto container = *StoreSchema::makeDataContainer(path);
    auto* context = *container->mainContext();
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-365);
    for (int n = 0; n < count; ++n) {
      ClipboardItemValues v;
      v.plainText = QStringLiteral("a copied line of text, number %1").arg(n);
      v.content = v.plainText.toUtf8();
      v.contentHash = ClipboardContentHashing::stableTextHash(v.plainText);
      v.timestamp = start.addSecs(n * 30);
      context->insert(ClipboardItem(v));
      if (n % 100'000 == 99'999) (void)context->save();
    }
    (void)context->save();
    container->waitForCheckpoints();
  }
  made[count] = path;
  return path;
}

struct Run : bench::CapturePipeline {
  Run(int items, bool fullUsageOrder) {
    const QString folder = dir.filePath(QStringLiteral("stores"));
    QDir().mkpath(folder);
    path = folder + QStringLiteral("/clipboard-local.store");
    QFile::copy(historyTemplate(items), path);
    preferences = std::make_unique<Preferences>(QStringLiteral("com.brinmoor.olvu.bench"), folder);
    container = *StoreSchema::makeDataContainer(path);
    context = *container->mainContext();
    wire(-1);
    if (fullUsageOrder) {
      QList<QUuid> order;
      for (qsizetype i = 0; i < QuickPasteUsageOrder::kLimit; ++i)
        order.push_back(QUuid::createUuid());
      usage->setOrder(order);
    }
    preferences->flush();
    container->waitForCheckpoints();
    writeBack(folder);
  }

  QString path;
};

// 300 one-line copies into a history of range(0) items, with an empty (range(1) = 0) or a
// full usage order (10,000 ids). Counters per copy: KB handed to write calls, KB the process
// caused to be written to the disk as the kernel counts it, KB that reached the folder's
// device, KB and frames (pages) appended to the store's log and the 4 KB file pages they
// touched, KB written while the checkpoints copied the log into the store, CPU of the whole
// process, time on the GUI thread.
void BM_CaptureCost(benchmark::State& state) {
  constexpr int kCopies = 300;
  for (auto _ : state) {
    state.PauseTiming();
    Run run(static_cast<int>(state.range(0)), state.range(1) != 0);
    const QString folder = QFileInfo(run.path).path();
    const QString wal = run.path + QStringLiteral("-wal");
    const QString preferencesFile = run.preferences->filePath();
    const IoCounters before = IoCounters::now();
    const qint64 deviceBefore = deviceBytesWritten(folder);
    const double cpuBefore = cpuSeconds();
    qint64 guiNanoseconds = 0;
    qint64 walBytes = 0;         // appended to the log by the copies' commits
    qint64 walPageBytes = 0;     // of the 4 KB file pages those appends touched
    qint64 checkpointBytes = 0;  // of write_bytes while the checkpoints ran
    qint64 preferencesBytes = 0; // of the preferences file, each time it was written anew
    ino_t preferencesInode = inodeOf(preferencesFile);
    state.ResumeTiming();
    for (int n = 0; n < kCopies; ++n) {
      ClipboardSnapshot s;
      s.plainText = QStringLiteral("a line copied in the benchmark, %1").arg(n);
      s.content = s.plainText.toUtf8();
      s.contentHash = ClipboardContentHashing::stableTextHash(s.plainText);
      s.appBundleId = QStringLiteral("org.example.Editor");
      const qint64 walBefore = QFileInfo(wal).size();
      QElapsedTimer gui;
      gui.start();
      benchmark::DoNotOptimize(run.ingest->consume(s));
      QCoreApplication::processEvents(); // the deferred follow-ups
      guiNanoseconds += gui.nsecsElapsed();
      state.PauseTiming();
      // Nothing is appended when a checkpoint emptied the log meanwhile (rare).
      if (const qint64 walAfter = QFileInfo(wal).size(); walAfter > walBefore) {
        walBytes += walAfter - walBefore;
        walPageBytes += ((walAfter + 4095) / 4096 - walBefore / 4096) * 4096;
      }
      // A checkpoint may start before the copy's call returns: the split is close, not exact.
      const qint64 beforeCheckpoints = IoCounters::now().writeBytes;
      run.container->waitForCheckpoints();
      checkpointBytes += IoCounters::now().writeBytes - beforeCheckpoints;
      run.preferences->flush();
      if (const ino_t inode = inodeOf(preferencesFile); inode != preferencesInode) {
        preferencesInode = inode;
        preferencesBytes += QFileInfo(preferencesFile).size();
      }
      writeBack(folder);
      state.ResumeTiming();
    }
    state.PauseTiming();
    const IoCounters after = IoCounters::now();
    const qint64 deviceAfter = deviceBytesWritten(folder);
    if (deviceBefore >= 0 && deviceAfter >= 0) {
      state.counters["device_KB"] =
          static_cast<double>(deviceAfter - deviceBefore) / 1024.0 / kCopies;
    }
    state.counters["written_KB"] =
        static_cast<double>(after.writeBytes - before.writeBytes) / 1024.0 / kCopies;
    state.counters["wchar_KB"] = static_cast<double>(after.wchar - before.wchar) / 1024.0 / kCopies;
    state.counters["cpu_ms"] = (cpuSeconds() - cpuBefore) * 1000.0 / kCopies;
    state.counters["gui_ms"] = static_cast<double>(guiNanoseconds) / 1e6 / kCopies;
    state.counters["wal_frames"] =
        static_cast<double>(walBytes) / (storePageSize(run.path) + 24) / kCopies;
    state.counters["wal_KB"] = static_cast<double>(walBytes) / 1024.0 / kCopies;
    state.counters["wal_pages_KB"] = static_cast<double>(walPageBytes) / 1024.0 / kCopies;
    state.counters["checkpoint_KB"] = static_cast<double>(checkpointBytes) / 1024.0 / kCopies;
    state.counters["prefs_KB"] = static_cast<double>(preferencesBytes) / 1024.0 / kCopies;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CaptureCost)
    ->ArgsProduct({{0, 100'000, 1'000'000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace olvu
