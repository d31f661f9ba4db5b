// Capture ingest into stores of different sizes, the storage summary query and a limit pass.
#include "foundation/event_loop_stall_meter.h"
#include "model/clipboard_content_hashing.h"
#include "store/store_schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "capture_pipeline.h"
#include "peak_memory.h"

namespace olvu {
namespace {

// A clipboard store with everything ingest needs, filled with `count` text items of about
// 1 KB each, spread over the last 30 days.
struct Store : bench::CapturePipeline {
  explicit Store(int count, int maxStorageMB = -1) {
    path = dir.filePath(QStringLiteral("clipboard-local.store"));
    container = *StoreSchema::makeDataContainer(path);
    context = *container->mainContext();
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int n = 0; n < count; ++n) {
      ClipboardItemValues v;
      v.plainText = QStringLiteral("history entry %1 ").arg(n).repeated(40).left(1000);
      v.content = v.plainText.toUtf8();
      v.contentHash = ClipboardContentHashing::stableTextHash(v.plainText);
      v.timestamp = start.addSecs(n);
      context->insert(ClipboardItem(v));
    }
    (void)context->save();
    wire(maxStorageMB);
  }

  QString path;
};

void BM_ConsumeText(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    ClipboardSnapshot s;
    s.plainText = QStringLiteral("copied text number %1").arg(n++);
    s.content = s.plainText.toUtf8();
    s.contentHash = ClipboardContentHashing::stableTextHash(s.plainText);
    benchmark::DoNotOptimize(store.ingest->consume(s));
    if (n % 64 == 0) QCoreApplication::processEvents(); // the deferred follow-ups
  }
  QCoreApplication::processEvents();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsumeText)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The same with a storage limit set (1 GB, above what the history takes): every new capture
// also runs the limit pass, which measures the history. The first pass on a store reads every
// row's estimate once; after that only the rows each save changed.
void BM_ConsumeTextWithStorageLimit(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)), 1024);
  int n = 0;
  for (auto _ : state) {
    ClipboardSnapshot s;
    s.plainText = QStringLiteral("copied text number %1").arg(n++);
    s.content = s.plainText.toUtf8();
    s.contentHash = ClipboardContentHashing::stableTextHash(s.plainText);
    benchmark::DoNotOptimize(store.ingest->consume(s));
    if (n % 64 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsumeTextWithStorageLimit)
    ->Arg(0)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// The same at 100k items once the QuickPaste usage order is at its bound (10,000 ids, as a
// long-used history has it): every capture edits the order and appends its mark to the
// order's file.
void BM_ConsumeTextWithFullUsageOrder(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)));
  QList<QUuid> order;
  for (qsizetype i = 0; i < QuickPasteUsageOrder::kLimit; ++i)
    order.push_back(QUuid::createUuid());
  store.usage->setOrder(order);
  int n = 0;
  for (auto _ : state) {
    ClipboardSnapshot s;
    s.plainText = QStringLiteral("copied text number %1").arg(n++);
    s.content = s.plainText.toUtf8();
    s.contentHash = ClipboardContentHashing::stableTextHash(s.plainText);
    benchmark::DoNotOptimize(store.ingest->consume(s));
    if (n % 64 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsumeTextWithFullUsageOrder)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_SummarySql(benchmark::State& state) {
  Store store(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ClipboardStorageSummarySQLCalculator::summary(store.path));
  }
}
BENCHMARK(BM_SummarySql)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_LimitPassDeleting10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // 20,000 items of about 2 KB (content + text) over a 20 MB limit: about 10,000 go.
    Store store(20'000, 20);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.cleanup->enforceStorageLimit());
    state.PauseTiming();
    store.ingest.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LimitPassDeleting10k)->Iterations(3)->Unit(benchmark::kMillisecond);

// A large text capture (state.range(0) MB of lines of ASCII text) into an empty store, as
// the app runs it: the snapshot arrives built (its hash is made on the monitor's thread; an
// MD5 of the bytes stands in for it here), `consume` runs from the GUI thread's event loop,
// the write on the store executor and the follow-ups when it reports back. Counters: the
// longest time the event loop stood still (a 1 ms timer's largest gap), `consume`'s own time
// on the GUI thread, the time until the item was stored and followed up, the peak resident
// memory above the process's peak before the text existed (and as a multiple of the text's
// bytes), and the store's files on disk once the write-ahead log was checkpointed (also as a
// multiple). state.range(1): 0, the snapshot holds the text once, as its UTF-8, as the monitor
// hands it over; 1, as the monitor used to, its UTF-16 plain text beside the bytes (the
// figure to compare with). Run each in a process of its own: the peak never goes down.
// The second argument is the snapshot's form: 0 the UTF-8 bytes alone (as the monitor hands a
// text over), 1 the UTF-16 plain text beside them (as it did before), 2 a CJK text built as
// the monitor builds it: the pasteboard's string exists before the measure starts, then its
// UTF-8 bytes and its text hash are made from it and the string is let go.
void BM_ConsumeLargeText(benchmark::State& state) {
  const qsizetype bytes = state.range(0) * 1024 * 1024;
  const bool bothForms = state.range(1) == 1;
  const bool cjk = state.range(1) == 2;
  for (auto _ : state) {
    Store store(0);
    QString pasted;
    if (cjk) {
      const QString line = QString::fromUtf8("敏捷的棕色狐狸跳过了懒狗，一二三四五六七八九〇。\n");
      pasted = line.repeated(bytes / line.toUtf8().size() + 1);
    }
    const double basePeak = bench::peakMegabytes();
    ClipboardSnapshot snapshot;
    qsizetype textBytes = bytes;
    if (cjk) {
      snapshot.content = pasted.toUtf8();
      textBytes = snapshot.content.size();
      snapshot.contentHash = ClipboardContentHashing::stableTextHash(pasted);
      pasted = {};
    } else {
      const QByteArray line("The quick brown fox jumps over the lazy dog, 0123456789.\n");
      QByteArray text = line.repeated(bytes / line.size() + 1);
      text.truncate(bytes);
      if (bothForms) snapshot.plainText = QString::fromLatin1(text);
      snapshot.content = std::move(text);
      snapshot.contentHash = QString::fromLatin1(
          QCryptographicHash::hash(snapshot.content, QCryptographicHash::Md5).toHex());
    }

    EventLoopStallMeter stalls;
    double consumeMs = 0;
    double storedMs = 0;
    bool stored = false;
    QEventLoop loop;
    QElapsedTimer run;
    QTimer::singleShot(50, [&] {
      run.start();
      store.ingest->consume(snapshot, [&](const StoredClipboardItem&) {
        stored = true;
        storedMs = static_cast<double>(run.nsecsElapsed()) / 1e6;
        // The deferred follow-ups run on the next turns; then the loop ends.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
      });
      consumeMs = static_cast<double>(run.nsecsElapsed()) / 1e6;
      snapshot = {}; // the monitor lets go of its snapshot once delivered
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    stalls.start();
    loop.exec();
    stalls.stop();
    store.container->waitForCheckpoints();
    if (!stored) state.SkipWithError("the capture was not stored");

    const double textMB = static_cast<double>(textBytes) / 1048576.0;
    const double peak = bench::peakMegabytes() - basePeak;
    const double diskMB =
        static_cast<double>(QFileInfo(store.path).size() + QFileInfo(store.path + "-wal").size()) /
        1048576.0;
    state.counters["stall_ms"] = static_cast<double>(stalls.longestGap().count());
    state.counters["consume_ms"] = consumeMs;
    state.counters["stored_ms"] = storedMs;
    state.counters["peak_MB"] = peak;
    state.counters["peak_x"] = peak / textMB;
    state.counters["disk_MB"] = diskMB;
    state.counters["wal_MB"] =
        static_cast<double>(QFileInfo(store.path + "-wal").size()) / 1048576.0;
    state.counters["disk_x"] = diskMB / textMB;
  }
}
BENCHMARK(BM_ConsumeLargeText)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace olvu
