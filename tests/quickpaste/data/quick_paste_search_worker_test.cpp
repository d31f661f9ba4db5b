#include "quickpaste/data/quick_paste_search_worker.h"

#include "foundation/worker_pool.h"
#include "quickpaste/data/quick_paste_clipboard_search.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_search_rules.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "store/store_schema.h"
#include "support/resident_memory.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace olvu::test {
namespace {

TEST(QuickPasteSearchWorkerTest, AnswersLikeTheMainContextAndSeesLaterSaves) {
  QuickPasteStore store;
  for (int n = 1; n <= 40; ++n)
    store.insert(QuickPasteStore::textItem(n));
  store.save();
  const auto filter = QuickPasteCategoryFilter::defaultValue();
  QObject receiver;
  QuickPasteSearchWorker worker(store.container);
  std::optional<QuickPasteSnapshotPage> answer;
  const auto ask = [&](const QString& query, qint64 offset) {
    answer.reset();
    worker.fetchFilteredQuickPasteSnapshotPage(
        query, filter, offset, 30, &receiver,
        [&](const QuickPasteSnapshotPage& page) { answer = page; });
    return waitUntil([&] { return answer.has_value(); });
  };

  QuickPastePageFetcher fetcher(*store.context);
  QuickPasteClipboardSearch search(fetcher);
  for (const auto& [query, offset] : {std::pair{QStringLiteral("item"), qint64(0)},
                                      {QStringLiteral("item"), qint64(30)},
                                      {QStringLiteral("item 1"), qint64(0)}}) {
    ASSERT_TRUE(ask(query, offset)) << query.toStdString();
    EXPECT_EQ(*answer, search.fetchFilteredQuickPasteSnapshotPage(query, filter, offset, 30))
        << query.toStdString();
  }

  // A copy saved on the main context after the worker's first read is found.
  ClipboardItem later = QuickPasteStore::textItem(41);
  later.plainText = QStringLiteral("later copy");
  store.insert(later);
  store.save();
  ASSERT_TRUE(ask(QStringLiteral("later"), 0));
  EXPECT_EQ(idsOf(answer->items), QList<QUuid>{itemUuid(41)});
}

// Rows no index has seen (written before the start): none has its pinyin form yet, so every
// one is a candidate of a query in Latin letters. The first search has their forms made on
// the pool, side by side with those made ahead of it, waits for them, and answers as the
// reference scan does; a favourite among them is found under its filter too.
TEST(QuickPasteSearchWorkerTest, APinyinSearchOverUnseenRowsAnswersAsTheScanDoes) {
  QuickPasteStore store;
  const QStringList words = {QStringLiteral("会议纪要"), QStringLiteral("预算报告"),
                             QStringLiteral("项目计划"), QStringLiteral("周末安排")};
  constexpr int kRows = 3000;
  for (int n = 1; n <= kRows; ++n) {
    ClipboardItem item = QuickPasteStore::textItem(n);
    item.plainText = n == kRows / 2 ? QStringLiteral("你好世界 问候语")
                                    : QStringLiteral("%1 第%2条 %3")
                                          .arg(words[n % words.size()])
                                          .arg(n)
                                          .arg(words[(n / 7) % words.size()]);
    item.isFavorite = n == kRows / 2 || n % 500 == 0;
    store.insert(item);
  }
  store.save();
  QObject receiver;
  QuickPasteSearchWorker worker(store.container);
  QuickPastePageFetcher fetcher(*store.context);
  QuickPasteClipboardSearch search(fetcher);
  const auto favourites = QuickPasteCategoryFilter::favorites();
  for (const auto& [query, filter] :
       {std::pair{QStringLiteral("nhsj"), QuickPasteCategoryFilter::defaultValue()},
        {QStringLiteral("nhsj"), favourites},
        {QStringLiteral("yusuan"), QuickPasteCategoryFilter::defaultValue()},
        {QStringLiteral("问候"), QuickPasteCategoryFilter::defaultValue()}}) {
    SCOPED_TRACE(query.toStdString());
    std::optional<QuickPasteSnapshotPage> answer;
    worker.fetchFilteredQuickPasteSnapshotPage(
        query, filter, 0, 30, &receiver,
        [&](const QuickPasteSnapshotPage& page) { answer = page; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(120)));
    EXPECT_EQ(*answer, search.fetchFilteredQuickPasteSnapshotPage(query, filter, 0, 30));
    if (query == QStringLiteral("nhsj")) {
      EXPECT_EQ(idsOf(answer->items), QList<QUuid>{itemUuid(kRows / 2)});
    }
  }
}

// A worker over a store of one item, and a second container on the same file (another
// connection, whose commits no save of the worker's container reports).
class SearchWorkerOnOneItemTest : public ::testing::Test {
protected:
  void SetUp() override {
    store.insert(QuickPasteStore::textItem(1));
    store.save();
    worker.emplace(store.container);
    worker->waitForIndex();
    other =
        StoreSchema::makeDataContainer(store.dir.file(QStringLiteral("clipboard.store"))).value();
    otherContext = other->makeContext().value();
  }
  QList<QUuid> idsFor(const QString& query) {
    std::optional<QuickPasteSnapshotPage> answer;
    worker->fetchFilteredQuickPasteSnapshotPage(
        query, QuickPasteCategoryFilter::defaultValue(), 0, 30, &receiver,
        [&](const QuickPasteSnapshotPage& page) { answer = page; });
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    return answer ? idsOf(answer->items) : QList<QUuid>();
  }

  QuickPasteStore store;
  QObject receiver;
  std::optional<QuickPasteSearchWorker> worker;
  std::shared_ptr<persistence::ModelContainer> other;
  std::unique_ptr<persistence::ModelContext> otherContext;
};

// What another connection committed (a backup import, another container on the file) is
// found from the next request on.
TEST_F(SearchWorkerOnOneItemTest, FindsWhatAnotherConnectionCommitted) {
  EXPECT_EQ(idsFor(QStringLiteral("item")), QList<QUuid>{itemUuid(1)});
  ClipboardItem imported = QuickPasteStore::textItem(2);
  imported.plainText = QStringLiteral("imported 你好");
  otherContext->insert(imported);
  ASSERT_TRUE(otherContext->save());
  EXPECT_EQ(idsFor(QStringLiteral("imported")), QList<QUuid>{itemUuid(2)});
  EXPECT_EQ(idsFor(QStringLiteral("nihao")), QList<QUuid>{itemUuid(2)});
}

// A checkpoint that empties the log changes no row: the index stays as it was, and a row
// written after it is found.
TEST_F(SearchWorkerOnOneItemTest, AnEmptiedLogIsNoReasonToReadTheHistoryAgain) {
  EXPECT_EQ(idsFor(QStringLiteral("item")), QList<QUuid>{itemUuid(1)});
  ASSERT_TRUE(otherContext->queryRows(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)")));
  EXPECT_EQ(idsFor(QStringLiteral("item")), QList<QUuid>{itemUuid(1)});
  EXPECT_EQ(worker->indexReadCount(), 1);

  ClipboardItem later = QuickPasteStore::textItem(2);
  later.plainText = QStringLiteral("written later");
  otherContext->insert(later);
  ASSERT_TRUE(otherContext->save());
  EXPECT_EQ(idsFor(QStringLiteral("later")), QList<QUuid>{itemUuid(2)});
}

// Writes of another connection that the log no longer shows are found all the same: rows
// seeded straight into the store and checkpointed, and rows written beside a save of ours.
TEST_F(SearchWorkerOnOneItemTest, FindsWhatAnotherConnectionWroteWhateverCameWithIt) {
  EXPECT_EQ(idsFor(QStringLiteral("item")), QList<QUuid>{itemUuid(1)});
  ClipboardItem seeded = QuickPasteStore::textItem(2);
  seeded.plainText = QStringLiteral("你好世界 seeded");
  otherContext->insert(seeded);
  ASSERT_TRUE(otherContext->save());
  ASSERT_TRUE(otherContext->queryRows(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)")));
  EXPECT_EQ(idsFor(QStringLiteral("nhsj")), QList<QUuid>{itemUuid(2)});

  ClipboardItem ours = QuickPasteStore::textItem(3);
  ours.plainText = QStringLiteral("ours");
  store.insert(ours);
  store.save();
  ClipboardItem theirs = QuickPasteStore::textItem(4);
  theirs.plainText = QStringLiteral("北京 theirs");
  otherContext->insert(theirs);
  ASSERT_TRUE(otherContext->save());
  EXPECT_EQ(idsFor(QStringLiteral("bj")), QList<QUuid>{itemUuid(4)});
  EXPECT_EQ(idsFor(QStringLiteral("ours")), QList<QUuid>{itemUuid(3)});
}

// Starting costs nothing that grows with the history: the index waits for a search, or for
// the panel that announces one.
TEST(QuickPasteSearchWorkerTest, BuildsItsIndexOnFirstNeedOnly) {
  QuickPasteStore store;
  for (int n = 1; n <= 5; ++n)
    store.insert(QuickPasteStore::textItem(n));
  store.save();
  QObject receiver;
  for (const bool prepared : {true, false}) {
    SCOPED_TRACE(prepared);
    QuickPasteSearchWorker worker(store.container);
    worker.waitForIdle();
    EXPECT_FALSE(worker.isIndexBuilt());
    if (prepared) {
      worker.prepareIndex();
      worker.prepareIndex(); // a second show does not read the history again
      EXPECT_TRUE(worker.isIndexBuilt());
      EXPECT_EQ(worker.indexReadCount(), 1);
    }
    std::optional<QuickPasteSnapshotPage> answer;
    worker.fetchFilteredQuickPasteSnapshotPage(
        QStringLiteral("item 3"), QuickPasteCategoryFilter::defaultValue(), 0, 30, &receiver,
        [&](const QuickPasteSnapshotPage& page) { answer = page; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(idsOf(answer->items), QList<QUuid>{itemUuid(3)});
    EXPECT_TRUE(worker.isIndexBuilt());
    EXPECT_EQ(worker.indexReadCount(), 1); // the search used the index it found, or built it
  }
}

// The index's pages go from memory while the panel is idle, and come back when it shows
// again, before the user types: the first search after an idle spell does not pay for each
// page it touches.
TEST(QuickPasteSearchWorkerTest, TheIndexPagesLetGoWhileIdleComeBackWhenThePanelShows) {
  QuickPasteStore store;
  for (int n = 1; n <= 400; ++n) {
    ClipboardItem item = QuickPasteStore::textItem(n);
    item.plainText = QStringLiteral("note %1 ").arg(n).repeated(200);
    store.insert(item);
  }
  store.save();
  TempDir pagesFolder;
  QuickPasteSearchWorker worker(store.container, [&] { return pagesFolder.path(); });
  worker.prepareIndex();
  worker.waitForIndex();
  const qint64 built = residentKilobytesOfFilesIn(pagesFolder.path());
  ASSERT_GT(built, 500); // the forms are in the file's pages

  worker.releaseIndexMemory();
  worker.waitForIdle();
  EXPECT_LT(residentKilobytesOfFilesIn(pagesFolder.path()), built / 10);
  worker.prepareIndex(); // the panel shows
  worker.waitForIdle();
  EXPECT_GE(residentKilobytesOfFilesIn(pagesFolder.path()), built * 9 / 10);
}

// A huge copy costs a bounded search: it is found by the beginning of its text and not by
// what comes after the bound, a search does not make the pinyin form of all of it on the
// spot, and a worker that goes while that form is being made in the background leaves the
// pool free at once, not once the whole form is made.
TEST(QuickPasteSearchWorkerTest, AHugeTextIsSearchedUpToTheBoundAndItsFormGivesWayToTheQuit) {
  QuickPasteStore store;
  ClipboardItem huge = QuickPasteStore::textItem(1);
  const QString run = QStringLiteral("你好 abcdefghij klmnopqrst uvwxyz 0123456789 ");
  huge.plainText = QStringLiteral("headword ") +
                   run.repeated(QuickPasteSearchRules::kSearchableTextUnits / run.size() + 1) +
                   QStringLiteral(" tailword");
  store.insert(huge);
  store.save();
  QObject receiver;
  {
    QuickPasteSearchWorker worker(store.container);
    const auto idsFor = [&](const QString& query) {
      std::optional<QuickPasteSnapshotPage> answer;
      worker.fetchFilteredQuickPasteSnapshotPage(
          query, QuickPasteCategoryFilter::defaultValue(), 0, 30, &receiver,
          [&](const QuickPasteSnapshotPage& page) { answer = page; });
      EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(60)));
      return answer ? idsOf(answer->items) : QList<QUuid>();
    };
    EXPECT_EQ(idsFor(QStringLiteral("headword")), QList<QUuid>{itemUuid(1)});
    EXPECT_EQ(idsFor(QStringLiteral("tailword")), QList<QUuid>());
    // The form of the text's two million characters is being made on the pool now: its
    // Chinese words make it a matter of seconds.
  }
  QElapsedTimer idle;
  idle.start();
  workerPool().waitForIdle();
  // Making the whole form takes far longer than this; one piece of it does not.
  EXPECT_LT(idle.elapsed(), 3000);
}

} // namespace
} // namespace olvu::test
