// QuickPaste list pages on a 100k-item history of a realistic mix: the first page of every
// filter (each read along its own partial index) and a deep page of the whole list.
#include "peak_memory.h"

#include "foundation/persistence/model_context.h"
#include "foundation/uuid_text.h"
#include "model/clipboard_item.h"
#include "model/custom_category_id_list.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "store/store_schema.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {
using namespace olvu;
using Filter = QuickPasteCategoryFilter;

constexpr int kItems = 100'000;
constexpr int kTombstones = 100;
const QUuid kSmallCategory("{11111111-2222-3333-4444-555555555555}");
const QUuid kLargeCategory("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}");

// Of every 100 items: 66 text, 8 code, 5 text that is a link, 5 links, 9 images, 5 files
// (2 of them pictures); 1 in 100 a favourite, 1 in 200 in a large category, 1 in 5000
// pinned; exactly 3 items in a small category. 100 tombstones come on top of the 100k.
ClipboardItem mixItem(int i) {
  ClipboardItemValues v;
  const int kind = i % 100;
  v.timestamp = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 60);
  v.appBundleId = QStringLiteral("org.example.app%1").arg(i % 40);
  v.contentHash = QString::number(i, 16);
  const QString words = QStringLiteral("note %1 about the weekly report and the budget ").arg(i);
  if (kind < 66) {
    v.plainText = words.repeated(1 + i % 8);
  } else if (kind < 74) {
    v.contentType = ClipboardContentType::Code;
    v.plainText = QStringLiteral("int f%1() { return %1; }\n").arg(i).repeated(1 + i % 10);
  } else if (kind < 79) {
    v.plainText = QStringLiteral("https://example.com/a/%1").arg(i);
    v.detectedLinkURLString = v.plainText;
  } else if (kind < 84) {
    v.contentType = ClipboardContentType::Link;
    v.plainText = QStringLiteral("https://example.org/b/%1").arg(i);
  } else if (kind < 93) {
    v.contentType = ClipboardContentType::Image;
    v.content = QByteArray(4096 + i % 2048, char(i));
    v.ocrText = words;
  } else {
    v.contentType = ClipboardContentType::File;
    v.filePath =
        QStringLiteral("/home/u/Documents/file-%1.%2").arg(i).arg(kind < 95 ? "png" : "pdf");
    v.content = v.filePath->toUtf8();
  }
  if (v.plainText.isEmpty() && v.filePath) v.plainText = *v.filePath;
  v.isFavorite = i % 100 == 7;
  QList<QUuid> categories;
  if (i % 200 == 3) categories << kLargeCategory;
  if (i == 10 || i == 50'000 || i == 90'000) categories << kSmallCategory;
  v.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(categories);
  if (i >= kItems) v.syncDeletedAt = v.timestamp.addDays(1);
  if (i % 5000 == 0) {
    v.isPinned = true;
    v.pinnedAt = v.timestamp;
  }
  return ClipboardItem(v);
}

struct History {
  QTemporaryDir dir;
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;
  History() {
    container = StoreSchema::makeDataContainer(dir.filePath("c.store")).value();
    context = container->mainContext().value();
    for (int i = 0; i < kItems + kTombstones; ++i) {
      context->insert(mixItem(i));
      if ((i + 1) % 5000 == 0) (void)context->save();
    }
    (void)context->save();
  }
};

History& history() {
  static History shared;
  return shared;
}

void BM_FirstPage100k(benchmark::State& state, Filter filter) {
  QuickPastePageFetcher fetcher(*history().context);
  qint64 count = 0;
  for (auto _ : state) {
    auto page = fetcher.fetchDatabaseCategorizedQuickPasteSnapshotPage(filter, 0, 30);
    count = page.items.size();
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = double(count);
  state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_DeepPage100k(benchmark::State& state) {
  QuickPastePageFetcher fetcher(*history().context);
  qint64 count = 0;
  for (auto _ : state) {
    auto page = fetcher.fetchUnfilteredQuickPasteSnapshotPage(99'950, 30);
    count = page.items.size();
    benchmark::DoNotOptimize(page);
  }
  state.counters["items"] = double(count);
}

BENCHMARK_CAPTURE(BM_FirstPage100k, all, Filter::system(QuickPasteCategory::All))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, text, Filter::system(QuickPasteCategory::Text))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, image, Filter::system(QuickPasteCategory::Image))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, file, Filter::system(QuickPasteCategory::File))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, link, Filter::system(QuickPasteCategory::Link))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, favorites, Filter::favorites())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, category3, Filter::custom(kSmallCategory))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage100k, category500, Filter::custom(kLargeCategory))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeepPage100k)->Unit(benchmark::kMicrosecond);

} // namespace
