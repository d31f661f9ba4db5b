// File-name search over a generated home folder of 200,000 entries (2,000 folders of 100
// files, one name in 20 Chinese): the home index's walk and its memory, a name search from
// the warm index as the search service runs it (ranking included), and a whole walk of the
// same tree by the folder scan with the page cache warm; and a content search over 5,000
// documents with their texts in the cache. The trees are made once in
// $TMPDIR/olvu-file-search-bench and kept for later runs.
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "search/file_content_scan.h"
#include "search/file_metadata_search_service.h"
#include "search/file_system_name_scan.h"
#include "search/file_text_cache.h"
#include "search/file_text_reader.h"
#include "search/home_name_index.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace olvu {
namespace {

constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 100;

const char* const kWords[] = {"report",  "invoice", "notes", "photo",   "budget", "draft",
                              "summary", "letter",  "plan",  "minutes", "slides", "data"};
const char* const kChinese[] = {"文件", "报告", "照片", "会议纪要", "预算"};

QString benchHome() {
  const QString root = QDir::tempPath() + "/olvu-file-search-bench";
  if (QFile::exists(root + "/complete")) return root + "/home";
  QDir().mkpath(root + "/home");
  for (int f = 0; f < kFolders; ++f) {
    const QString folder =
        QStringLiteral("%1/home/%2-%3/%4").arg(root).arg(kWords[f % 12]).arg(f / 100).arg(f);
    QDir().mkpath(folder);
    for (int i = 0; i < kFilesPerFolder - 1; ++i) {
      const int n = f * kFilesPerFolder + i;
      const QString name =
          n % 20 == 0
              ? QStringLiteral("%1 %2.docx").arg(QString::fromUtf8(kChinese[n % 5])).arg(n)
              : QStringLiteral("%1_%2_%3.txt").arg(kWords[n % 12], kWords[(n / 12) % 12]).arg(n);
      QFile file(folder + "/" + name);
      file.open(QIODevice::WriteOnly);
    }
  }
  QFile complete(root + "/complete");
  complete.open(QIODevice::WriteOnly);
  return root + "/home";
}

void BM_HomeIndexBuild(benchmark::State& state) {
  const QString home = benchHome();
  ManualClock clock;
  qsizetype entries = 0, bytes = 0;
  for (auto _ : state) {
    HomeNameIndex index(home, clock, workerPool());
    index.buildNow();
    entries = index.entryCount();
    bytes = index.approximateBytes();
  }
  state.counters["entries"] = double(entries);
  state.counters["index_MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HomeIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NameSearchWarmIndex(benchmark::State& state, const char* query) {
  const QString home = benchHome();
  ManualClock clock;
  auto index = std::make_shared<HomeNameIndex>(home, clock, workerPool());
  index->buildNow();
  FileSearchBackends backends;
  backends.homeIndex = index;
  const QList<SearchableDirectoryScope> scopes{wholeDiskSearchScope()};
  qsizetype hits = 0;
  for (auto _ : state) {
    hits = FileMetadataSearchService::fileNameHits(backends, QString::fromUtf8(query), scopes, {})
               .size();
  }
  state.counters["hits"] = double(hits);
}
BENCHMARK_CAPTURE(BM_NameSearchWarmIndex, common_word, "report")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearchWarmIndex, rare_word, "minutes_plan_1234")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearchWarmIndex, nowhere, "zzzqqq")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearchWarmIndex, pinyin, "wenjian")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameSearchWarmIndex, wildcard, "rep*rt 12*4")->Unit(benchmark::kMillisecond);

// The check every search of the home index makes first: the change time of each of the
// 2,001 walked folders, none of them changed.
void BM_HomeIndexChangeCheck(benchmark::State& state) {
  const QString home = benchHome();
  ManualClock clock;
  HomeNameIndex index(home, clock, workerPool());
  index.buildNow();
  index.readChangedFolders(); // folders read just before the walk settle here
  for (auto _ : state)
    index.readChangedFolders();
}
BENCHMARK(BM_HomeIndexChangeCheck)->Unit(benchmark::kMillisecond);

void BM_FolderWalkWarm(benchmark::State& state) {
  const QString home = benchHome();
  const CompiledFileNamePatterns patterns(fileNameSearchPatterns("zzzqqq"));
  const QList<SearchableDirectoryScope> scopes{{QUuid(), home, QUrl::fromLocalFile(home)}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(scanFileSystemByName(patterns, scopes, 1000, {}));
  }
}
BENCHMARK(BM_FolderWalkWarm)->Unit(benchmark::kMillisecond);

constexpr int kDocuments = 5000;

// 5,000 text documents of about 2 KB in 50 folders; one in 100 holds "quarterly".
QString benchDocuments() {
  const QString root = QDir::tempPath() + "/olvu-file-search-bench/documents";
  if (QFile::exists(root + "/complete")) return root;
  for (int n = 0; n < kDocuments; ++n) {
    const QString folder = QStringLiteral("%1/%2").arg(root).arg(n / 100);
    QDir().mkpath(folder);
    QFile file(QStringLiteral("%1/note-%2.txt").arg(folder).arg(n));
    file.open(QIODevice::WriteOnly);
    QByteArray text;
    while (text.size() < 2000)
      text += QByteArray(kWords[(n + text.size()) % 12]) + " ";
    if (n % 100 == 0) text += "quarterly";
    file.write(text);
  }
  QFile complete(root + "/complete");
  complete.open(QIODevice::WriteOnly);
  return root;
}

// Plain text files, read the way the extraction service reads them.
class PlainTextReader final : public FileTextReader {
public:
  bool canRead(const QString& path) const override { return path.endsWith(".txt"); }
  std::optional<QString> read(const QString& path) const override {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
  }
};

void BM_ContentSearchWarmCache(benchmark::State& state) {
  const QString root = benchDocuments();
  const auto cache = std::make_shared<FileTextCache>();
  const FileContentScan scan(std::make_shared<PlainTextReader>(), cache, nullptr, Clock::system());
  const QList<SearchableDirectoryScope> scopes{{QUuid(), root, QUrl::fromLocalFile(root)}};
  scan.search("warm up", scopes, 200, {});
  qsizetype hits = 0;
  for (auto _ : state) {
    hits = scan.search("quarterly", scopes, 200, {}).size();
  }
  state.counters["hits"] = double(hits);
  state.counters["documents"] = double(cache->count());
  state.counters["cache_MB"] = double(cache->bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ContentSearchWarmCache)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace olvu
