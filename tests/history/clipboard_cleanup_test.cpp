#include "history/ingest_harness_fixture.h"

#include "platform/system_log.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace olvu {
namespace {

using test::IngestHarness;
using test::itemId;

QStringList logLines;
void captureLog(SystemLog::Level, const QString&, const QString& message) {
  logLines << message;
}

ClipboardItemValues aged(int n, double daysAgo) {
  ClipboardItemValues v;
  v.id = itemId(n);
  v.plainText = QStringLiteral("item %1").arg(n);
  v.content = QByteArray(1000, 'x');
  v.contentHash = QString::number(n);
  v.timestamp = test::baseTime().addMSecs(static_cast<qint64>(-daysAgo * 86'400'000));
  return v;
}

std::set<int> survivors(IngestHarness& h) {
  std::set<int> ids;
  for (const auto& item : h.all())
    ids.insert(item.id.toString().mid(25, 12).toInt());
  return ids;
}

TEST(ClipboardCleanupTest, AgeCleanupKeepsTheCutoffFavouritesAndCategorisedItems) {
  IngestHarness h;
  h.add(aged(1, 90));         // exactly at the cutoff: stays
  h.add(aged(2, 90.0001));    // just older: goes
  auto pinned = aged(3, 200); // pinned does not protect
  pinned.isPinned = true;
  pinned.contentType = ClipboardContentType::Image;
  h.add(pinned);
  auto favourite = aged(4, 200);
  favourite.isFavorite = true;
  h.add(favourite);
  auto filed = aged(5, 200);
  filed.customCategoryIDsRaw = itemId(99).toString(QUuid::WithoutBraces).toUpper();
  h.add(filed);
  auto invalid = aged(6, 200);
  invalid.customCategoryIDsRaw = QStringLiteral("not-a-category");
  h.add(invalid);
  auto tombstone = aged(7, 200);
  tombstone.syncDeletedAt = test::baseTime();
  h.add(tombstone);

  {
    // The rows are found and deleted on the store executor, not on this (the GUI) thread.
    test::WriteStatementsOnThisThread writes;
    h.runAgeCleanup(true);
    EXPECT_EQ(writes.statements().join('\n').toStdString(), "");
  }
  EXPECT_EQ(survivors(h), (std::set<int>{1, 4, 5, 7}));
  // The stack list is told to drop exactly the deleted items.
  EXPECT_EQ(QSet<QUuid>(h.removedFromStack.begin(), h.removedFromStack.end()),
            (QSet<QUuid>{itemId(2), itemId(3), itemId(6)}));
  // Their files go in one call for the whole pass, the image among them named as such.
  EXPECT_EQ(h.itemFileRemovals, 1);
  EXPECT_EQ(QSet<QUuid>(h.removedItemFiles.begin(), h.removedItemFiles.end()),
            (QSet<QUuid>{itemId(2), itemId(3), itemId(6)}));
  EXPECT_EQ(h.removedImageFiles, QList<QUuid>{itemId(3)});
  EXPECT_EQ(h.deletedThumbnails.size(), 3);
  EXPECT_EQ(h.preferences->date(ClipboardCleanup::kLastCleanupRunKey), test::baseTime());
}

TEST(ClipboardCleanupTest, TheUnforcedRunWorksOncePerDay) {
  IngestHarness h;
  h.autoCleanupDays = 0;
  h.add(aged(1, 400));
  h.runAgeCleanup(true);
  EXPECT_FALSE(h.preferences->contains(ClipboardCleanup::kLastCleanupRunKey));
  EXPECT_EQ(h.all().size(), 1u);

  h.autoCleanupDays = 90;
  h.preferences->set(ClipboardCleanup::kLastCleanupRunKey, test::baseTime().addSecs(-3600));
  h.cleanup->startCleanupScheduler();
  h.clock.advance(std::chrono::seconds(600));
  EXPECT_FALSE(h.cleanup->isAgeCleanupRunning()); // the day already has its run
  EXPECT_EQ(h.all().size(), 1u);

  h.preferences->set(ClipboardCleanup::kLastCleanupRunKey, test::baseTime().addDays(-1));
  h.clock.advance(std::chrono::seconds(600));
  test::waitUntil([&] { return !h.cleanup->isAgeCleanupRunning(); });
  EXPECT_TRUE(h.all().empty());
  EXPECT_EQ(h.preferences->date(ClipboardCleanup::kLastCleanupRunKey),
            test::baseTime().addSecs(1200));
}

TEST(ClipboardCleanupTest, AFailedSaveKeepsFilesAndLeavesTheDayOpen) {
  IngestHarness h;
  h.add(aged(1, 400));
  // The store refuses the deletion (as a full or failing disk would).
  ASSERT_TRUE(h.context->queryRows(
      "CREATE TRIGGER refuse_delete BEFORE DELETE ON ZCLIPBOARDITEM BEGIN SELECT RAISE(ABORT, "
      "'refused'); END"));
  h.runAgeCleanup(true);
  EXPECT_EQ(h.all().size(), 1u);
  EXPECT_TRUE(h.deletedThumbnails.isEmpty());
  EXPECT_EQ(h.itemFileRemovals, 0);
  EXPECT_FALSE(h.preferences->contains(ClipboardCleanup::kLastCleanupRunKey));
}

TEST(ClipboardCleanupTest, TheLimitPassDeletesOldestUnprotectedItemsDownToTheLimit) {
  IngestHarness h;
  // Each item counts 1000 content bytes + 6 or 7 text bytes; 1 MB holds about 1040 of them.
  for (int n = 1; n <= 1100; ++n) {
    auto v = aged(n, 10 + (1100 - n) / 1000.0);
    v.isFavorite = n <= 3;
    h.context->insert(ClipboardItem(v));
  }
  auto tombstone = aged(5000, 900);
  tombstone.syncDeletedAt = test::baseTime();
  h.context->insert(ClipboardItem(tombstone));
  ASSERT_TRUE(h.context->save());
  h.maxStorageMB = 1;
  SystemLog::setSinkForTesting(captureLog);
  logLines.clear();
  const int deleted = h.cleanup->enforceStorageLimit(itemId(4));
  SystemLog::setSinkForTesting(nullptr);

  const std::set<int> left = survivors(h);
  EXPECT_GT(deleted, 0);
  EXPECT_TRUE(left.count(1) && left.count(2) && left.count(3) && left.count(4) && left.count(5000));
  EXPECT_FALSE(left.count(5));
  const qint64 usage = h.summary.clipboardStorageUsageBytes();
  EXPECT_LE(usage, 1'048'576);
  EXPECT_GT(usage, 1'048'576 - 1007); // stopped as soon as it fit
  EXPECT_EQ(h.summary.clipboardStorageItemCount(), 1100 - deleted);
  ASSERT_EQ(logLines.size(), 1);
  EXPECT_EQ(logLines[0], QStringLiteral("存储空间超限，已自动删除 %1 个最旧的条目").arg(deleted));
  EXPECT_EQ(h.deletedThumbnails.size(), deleted);
  EXPECT_EQ(h.itemFileRemovals, 1);
  EXPECT_EQ(h.removedItemFiles.size(), deleted);
}

TEST(ClipboardCleanupTest, TheLimitPassReadsPageAfterPageUntilTheHistoryFits) {
  IngestHarness h;
  // 1000 items of 3000 content bytes + 7 or 8 text bytes; 1 MB holds 348 of them, so about
  // 650 go, more than the first two pages hold. Every tenth is a favourite.
  for (int n = 1; n <= 1000; ++n) {
    auto v = aged(n, 10 + (1000 - n) / 1000.0);
    v.content = QByteArray(3000, 'x');
    v.isFavorite = n % 10 == 0;
    h.context->insert(ClipboardItem(v));
  }
  ASSERT_TRUE(h.context->save());
  h.maxStorageMB = 1;
  const int deleted = h.cleanup->enforceStorageLimit();

  const std::set<int> left = survivors(h);
  EXPECT_EQ(static_cast<int>(left.size()), 1000 - deleted);
  EXPECT_GT(deleted, 600);
  for (int n = 10; n <= 1000; n += 10)
    EXPECT_TRUE(left.count(n)) << n;
  // The oldest unprotected items went, and nothing newer than the oldest survivor did.
  const int oldestKept = *std::find_if(left.begin(), left.end(), [](int n) { return n % 10; });
  for (int n = oldestKept; n <= 1000; ++n)
    EXPECT_TRUE(left.count(n)) << n;
  const qint64 usage = h.summary.clipboardStorageUsageBytes();
  EXPECT_LE(usage, 1'048'576);
  EXPECT_GT(usage, 1'048'576 - 3009);
  EXPECT_EQ(h.summary.clipboardStorageItemCount(), 1000 - deleted);
  EXPECT_EQ(ClipboardStorageSummarySQLCalculator::summary(*h.context).value(),
            (ClipboardStorageSummary{h.summary.clipboardStorageItemCount(), usage}));

  // The next pass finds the history within the limit without deleting anything.
  EXPECT_EQ(h.cleanup->enforceStorageLimit(), 0);
}

TEST(ClipboardCleanupTest, TheLimitPassLeavesAHistoryOfProtectedItemsAlone) {
  IngestHarness h;
  auto favourite = aged(1, 1);
  favourite.isFavorite = true;
  favourite.content = QByteArray(2'000'000, 'x');
  h.add(favourite);
  h.maxStorageMB = 1;
  EXPECT_EQ(h.cleanup->enforceStorageLimit(), 0);
  h.maxStorageMB = -1;
  auto big = aged(2, 1);
  big.content = QByteArray(2'000'000, 'x');
  h.add(big);
  EXPECT_EQ(h.cleanup->enforceStorageLimit(), 0);
  EXPECT_EQ(h.all().size(), 2u);
}

} // namespace
} // namespace olvu
