// The backup archive at 100k items of a user's history (texts with browsers' rich forms, long
// texts, 8% pictures of 50-350 KB, files): export, import into an empty
// store while captures keep arriving, a second import that skips everything, a zip bomb
// refused, and an outside archive imported into a 1,000-item store. One benchmark per process
// (--benchmark_filter) so each reads its own peak memory. OLVU_BENCH_KEEP_DIR keeps the
// export's archive there; OLVU_BENCH_IMPORT_FILE names the archive BM_BackupImportFile reads.
#include "capture_pipeline.h"
#include "peak_memory.h"

#include "backup/clipboard_backup_archive_reader.h"
#include "backup/clipboard_backup_archive_writer.h"
#include "backup/clipboard_backup_merge.h"
#include "backup/clipboard_backup_store_source.h"
#include "foundation/event_loop_stall_meter.h"
#include "foundation/persistence/model_context.h"
#include "foundation/serial_executor.h"
#include "foundation/zip/zip_writer.h"
#include "model/clipboard_content_hashing.h"
#include "model/clipboard_item.h"
#include "store/store_schema.h"
#include "store/store_write_gate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {
using namespace olvu;
using persistence::FetchDescriptor;

constexpr int kItems = 100'000;

// Words of a user's texts: prose, code and markup repeat words, not bytes.
const char* const kWords[] = {"the",    "clipboard", "history", "release", "notes",   "struct",
                              "return", "function",  "meeting", "invoice", "address", "https",
                              "width",  "color",     "padding", "margin",  "const",   "auto",
                              "数据",   "剪贴板",    "会议",    "发票",    "地址",    "文档"};

QString words(int count, QRandomGenerator& random) {
  QString text;
  for (int w = 0; w < count; ++w) {
    text += QString::fromUtf8(kWords[random.bounded(int(std::size(kWords)))]);
    text += random.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
  }
  return text;
}

// A browser copy's rich form: markup around the text, 5-60 KB.
QByteArray htmlOf(const QString& text, QRandomGenerator& random) {
  QByteArray html = "<html><head><meta charset=\"utf-8\"><style>p{margin:0}</style></head><body>";
  const int paragraphs = 20 + random.bounded(200);
  for (int p = 0; p < paragraphs; ++p)
    html += "<div class=\"post-body entry-content\" style=\"font-family:Arial;color:#333\"><p>" +
            words(12 + random.bounded(30), random).toUtf8() + "</p></div>\n";
  return html + "<p>" + text.toUtf8() + "</p></body></html>";
}

// A user's history: mostly short texts, some long ones (logs, code), a fifth of the texts with
// a browser's rich form, pictures (8%, compressed already, 50-350 KB, some with recognised
// text) and files (2%, their path and bookmark).
ClipboardItem historyItem(int i, QRandomGenerator& random) {
  ClipboardItemValues v;
  v.timestamp = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(i * 1001LL);
  v.appBundleId = QStringLiteral("org.example.app%1").arg(i % 20);
  const int kind = i % 50;
  if (kind < 4) {
    v.contentType = ClipboardContentType::Image;
    QByteArray bytes(50 * 1024 + int(random.bounded(300 * 1024)), Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    bytes.replace(0, 8, "\x89PNG\r\n\x1a\n");
    v.content = bytes;
    v.contentHash = ClipboardContentHashing::bytesHash(bytes);
    if (kind == 0) v.ocrText = words(40 + random.bounded(200), random);
  } else if (kind == 4) {
    v.contentType = ClipboardContentType::File;
    v.filePath = QStringLiteral("/home/user/Documents/project-%1/report-%2.pdf").arg(i % 97).arg(i);
    v.plainText = QFileInfo(*v.filePath).fileName();
    v.content = v.filePath->toUtf8();
    v.fileBookmarkData = QByteArray(600, 'b') + QByteArray::number(i);
    v.contentHash = ClipboardContentHashing::bytesHash(v.content);
  } else {
    const bool longText = kind == 5;
    v.plainText = QStringLiteral("history text %1 ").arg(i) +
                  words(longText ? 3000 + random.bounded(30000) : 3 + random.bounded(60), random);
    v.content = v.plainText.toUtf8();
    v.contentHash = ClipboardContentHashing::stableTextHash(v.plainText);
    if (kind % 5 == 1) v.richTextData = htmlOf(v.plainText, random);
  }
  v.isPinned = i % 997 == 0;
  return ClipboardItem(v);
}

// A batch the disk refused would leave the source short and every count after it wrong.
void saveOrStop(persistence::ModelContext& context) {
  if (auto saved = context.save(); !saved)
    qFatal("the history could not be stored: %s", qPrintable(saved.error().description));
}

void fill(persistence::ModelContext& context, int count, quint32 seed) {
  QRandomGenerator random(seed);
  for (int i = 0; i < count; ++i) {
    context.insert(historyItem(i, random));
    if ((i + 1) % 1000 == 0) saveOrStop(context);
  }
  saveOrStop(context);
}

struct Store {
  QTemporaryDir dir;
  std::shared_ptr<persistence::ModelContainer> container =
      StoreSchema::makeDataContainer(dir.filePath("clipboard.store")).value();
  std::unique_ptr<persistence::ModelContext> context = container->makeContext().value();
};

QString keepDir() {
  const QByteArray kept = qgetenv("OLVU_BENCH_KEEP_DIR");
  return kept.isEmpty() ? QString() : QString::fromLocal8Bit(kept);
}

// The exported archive of a filled store, made once per process.
QString exportedArchive(QTemporaryDir& scratch, double* archiveMB = nullptr) {
  Store source;
  fill(*source.context, kItems, 7);
  auto items = ClipboardBackupStoreSource::open(*source.context).value();
  const QString folder = keepDir().isEmpty() ? scratch.path() : keepDir();
  auto written =
      writeClipboardBackupArchive(folder + "/bench-history.olvu", *items, items->categories(),
                                  {QDateTime::currentDateTimeUtc()});
  if (!written) return {};
  if (archiveMB) *archiveMB = double(written->archiveByteCount) / (1024.0 * 1024.0);
  return written->destinationPath;
}

void BM_BackupExport100k(benchmark::State& state) {
  Store source;
  fill(*source.context, kItems, 7);
  QTemporaryDir out;
  const QString folder = keepDir().isEmpty() ? out.path() : keepDir();
  qint64 bytes = 0;
  for (auto _ : state) {
    auto items = ClipboardBackupStoreSource::open(*source.context).value();
    auto written =
        writeClipboardBackupArchive(folder + "/bench-history.olvu", *items, items->categories(),
                                    {QDateTime::currentDateTimeUtc()});
    if (!written)
      state.SkipWithError(written.error().localizedDescription().toUtf8().constData());
    else
      bytes = written->archiveByteCount;
  }
  state.counters["archive_MB"] = double(bytes) / (1024.0 * 1024.0);
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_BackupExport100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// Imports on a worker while a copy arrives every 0.5 s and goes down the app's capture road
// (ingest, indexing, cleanup, usage order, stack) on the GUI thread: the import holds the
// store's write gate, so each capture waits in ingest and is stored after the merge's
// commit, one per event-loop turn. `gui_stall_ms` is the longest the GUI thread stood still
// for the captures: a hand-over while the gate is held, or an event-loop turn from the gate's
// opening until every capture is stored; `gui_stall_cpu_ms` the GUI thread's own CPU time in
// the longest turn (the rest of a turn is waits, for a core or for the disk);
// `capture_delay_s` the longest a capture waited to be stored.
void importWithCaptures(benchmark::State& state, bool twice) {
  QTemporaryDir scratch;
  double archiveMB = 0;
  const QString archive = exportedArchive(scratch, &archiveMB);
  Store target;
  SerialExecutor worker(QStringLiteral("bench.backup"));
  if (twice) {
    worker.runAndWait([&] { (void)importClipboardBackup(*target.container, archive, {}); });
  }
  StoreWriteGate gate;
  bench::CapturePipeline road;
  road.container = target.container;
  road.context = target.context.get();
  road.wire(-1, &gate);
  ClipboardBackupImportSummary summary;
  double worstHandOverMs = 0;
  double worstDelayS = 0;
  EventLoopStallMeter afterOpening;
  int captures = 0;
  int stored = 0;
  QString failure;
  for (auto _ : state) {
    bool done = false;
    auto hold = std::make_shared<StoreWriteGate::Hold>(gate.hold());
    worker.submit(
        [&] {
          // As the app's import runs it on its worker.
          auto merged = importClipboardBackup(*target.container, archive, {});
          if (merged)
            summary = merged->summary;
          else
            failure = merged.error().localizedDescription();
        },
        &gate,
        [&done, &afterOpening, hold] {
          afterOpening.start();
          hold->release();
          done = true;
        });
    QTimer copies;
    copies.setInterval(500);
    QObject::connect(&copies, &QTimer::timeout, [&] {
      if (done) return;
      const QString text = QStringLiteral("capture during import %1").arg(captures++);
      ClipboardSnapshot copy; // as the monitor hands over a text: its UTF-8 only
      copy.content = text.toUtf8();
      copy.contentHash = ClipboardContentHashing::stableTextHash(text);
      QElapsedTimer arrived;
      arrived.start();
      (void)road.ingest->consume(copy, [&, arrived](const StoredClipboardItem&) {
        ++stored;
        worstDelayS = std::max(worstDelayS, double(arrived.elapsed()) / 1e3);
      });
      worstHandOverMs = std::max(worstHandOverMs, double(arrived.nsecsElapsed()) / 1e6);
    });
    copies.start();
    while (!done || stored + road.writeFailures < captures)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    afterOpening.stop();
    if (!failure.isEmpty()) state.SkipWithError(failure.toUtf8().constData());
  }
  // What ingest left to later turns (the stack's and the pulse's) runs before the count.
  QCoreApplication::processEvents();
  auto rows = target.context->fetchCount(FetchDescriptor<ClipboardItem>()).value_or(0);
  state.counters["imported"] = double(summary.importedCount);
  state.counters["skipped"] = double(summary.skippedCount);
  state.counters["mismatches"] = double(std::abs(rows - stored - kItems));
  state.counters["gui_stall_ms"] =
      std::max(worstHandOverMs, double(afterOpening.longestGap().count()));
  state.counters["gui_stall_cpu_ms"] = double(afterOpening.longestBusy().count()) / 1e3;
  state.counters["captures"] = captures;
  state.counters["captures_lost"] = road.writeFailures;
  state.counters["capture_delay_s"] = worstDelayS;
  state.counters["archive_MB"] = archiveMB;
  state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_BackupImport100k(benchmark::State& state) {
  importWithCaptures(state, false);
}
BENCHMARK(BM_BackupImport100k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BackupReimport100k(benchmark::State& state) {
  importWithCaptures(state, true);
}
BENCHMARK(BM_BackupReimport100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// A manifest naming one payload that claims 10 GiB: refused from the directory alone.
void BM_BackupRefuseBomb(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bomb.olvu");
  {
    auto zip = ZipWriter::create(path, ZipWriter::Existing::Replace).value();
    const qint64 size = 10LL * 1024 * 1024 * 1024;
    auto zeros = std::make_shared<QByteArray>(4 * 1024 * 1024, '\0');
    qint64 left = size;
    (void)zip->addBytes("manifest.json",
                        R"({"schemaVersion": 2, "archiveKind": "clipboard-history",
                           "exportedAt": 0, "itemCount": 1, "items": []})",
                        ZipWriter::Compression::Deflate);
    (void)zip->addStream(
        "payloads/bomb.bin",
        [zeros, left]() mutable -> std::expected<QByteArrayView, Error> {
          const qint64 take = std::min<qint64>(left, zeros->size());
          left -= take;
          return QByteArrayView(zeros->constData(), take);
        },
        ZipWriter::Compression::Deflate, size);
    if (!zip->commit()) state.SkipWithError("bomb not written");
  }
  bool refused = false;
  for (auto _ : state)
    refused = !ClipboardBackupArchiveReader::open(path).has_value();
  state.counters["refused"] = refused;
  state.counters["bomb_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BackupRefuseBomb)->Unit(benchmark::kMillisecond)->Iterations(1);

QByteArray fileHash(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (file.open(QIODevice::ReadOnly)) hash.addData(&file);
  return hash.result();
}

void BM_BackupImportFile(benchmark::State& state) {
  const QString archive = QString::fromLocal8Bit(qgetenv("OLVU_BENCH_IMPORT_FILE"));
  if (archive.isEmpty()) {
    state.SkipWithError("OLVU_BENCH_IMPORT_FILE is not set");
    return;
  }
  Store target;
  fill(*target.context, 1000, 11);
  (void)target.context->queryRows("PRAGMA wal_checkpoint(TRUNCATE)");
  const QByteArray before = fileHash(target.dir.filePath("clipboard.store"));
  for (auto _ : state) {
    auto reader = ClipboardBackupArchiveReader::open(archive);
    if (!reader) {
      state.SetLabel((QStringLiteral("error: ") + reader.error().localizedDescription())
                         .toUtf8()
                         .toStdString());
      break;
    }
    auto context = target.container->makeContext().value();
    auto merged = mergeClipboardBackup(*context, **reader);
    if (!merged) {
      state.SetLabel((QStringLiteral("error: ") + merged.error().localizedDescription())
                         .toUtf8()
                         .toStdString());
      break;
    }
    state.SetLabel(QStringLiteral("imported=%1 skipped=%2")
                       .arg(merged->summary.importedCount)
                       .arg(merged->summary.skippedCount)
                       .toStdString());
  }
  // The merge's own checkpoint may still run on the store executor: a checkpoint beside it
  // would find the log busy and leave the store file as it was.
  target.container->waitForCheckpoints();
  (void)target.context->queryRows("PRAGMA wal_checkpoint(TRUNCATE)");
  state.counters["store_changed"] = fileHash(target.dir.filePath("clipboard.store")) != before;
}
BENCHMARK(BM_BackupImportFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
