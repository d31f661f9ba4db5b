#include "history/clipboard_store_fixture.h"
#include "history/storage_summary.h"
#include "history/storage_usage_tracker.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::ClipboardStoreFixture;

ClipboardItemValues sized(int n, int contentBytes, const QString& text) {
  ClipboardItemValues v;
  v.id = test::itemId(n);
  v.content = QByteArray(contentBytes, 'x');
  // Its text apart from its content: a null text would stand for the content's UTF-8.
  v.plainText = text.isNull() ? QStringLiteral("") : text;
  v.contentHash = QString::number(n);
  v.timestamp = test::baseTime().addSecs(n);
  return v;
}

ClipboardStorageSummary sql(ClipboardStoreFixture& f) {
  return ClipboardStorageSummarySQLCalculator::summary(*f.context).value();
}

TEST(StorageUsageTrackerTest, FollowsTheContextsSavesOtherConnectionsAndUnsavedChanges) {
  ClipboardStoreFixture f;
  ClipboardStorageUsageTracker tracker(*f.context);
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{0, 0}));

  auto first = f.add(sized(1, 100, QStringLiteral("héllo"))); // 100 + 6
  f.add(sized(2, 50, QStringLiteral("字")));                  // 50 + 3
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 159}));

  // A changed row, a sync-deleted one and a deleted one, each through a save.
  first->ocrText = QStringLiteral("recognised"); // + 10
  f.context->update(first);
  ASSERT_TRUE(f.context->save());
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 169}));
  auto gone = f.add(sized(3, 1000, QStringLiteral("x")));
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{3, 1170}));
  gone->syncDeletedAt = test::baseTime();
  f.context->update(gone);
  ASSERT_TRUE(f.context->save());
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 169}));
  f.context->remove(first);
  ASSERT_TRUE(f.context->save());
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{1, 53}));
  EXPECT_EQ(tracker.summary().value(), sql(f));

  // Another connection's commit.
  {
    auto other = f.container->makeContext().value();
    other->insert(ClipboardItem(sized(4, 200, QStringLiteral("ab"))));
    ASSERT_TRUE(other->save());
  }
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 255}));

  // Unsaved changes count while they are pending, and no longer after a rollback.
  f.context->insert(ClipboardItem(sized(5, 300, QString())));
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{3, 555}));
  EXPECT_EQ(tracker.summary().value(), sql(f));
  f.context->rollback();
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 255}));
  EXPECT_EQ(tracker.summary().value(), sql(f));
}

TEST(StorageUsageTrackerTest, ReadsOnlyTheRowsTheSavesChanged) {
  ClipboardStoreFixture f;
  ClipboardStorageUsageTracker tracker(*f.context);
  f.add(sized(1, 100, QString()));
  auto second = f.add(sized(2, 100, QString()));
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 200}));

  // A write on the context's own connection that no save reports stays unseen...
  ASSERT_TRUE(f.context->databaseForTesting()
                  .exec(QStringLiteral("UPDATE ZCLIPBOARDITEM SET ZCONTENTBYTECOUNT = 1000"))
                  .has_value());
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 200}));
  // ...until a save names the row, and then only that row is read again (the update writes
  // only the text, so the row keeps the byte count written behind the tracker's back).
  second->plainText = QStringLiteral("abc");
  f.context->update(second);
  ASSERT_TRUE(f.context->save());
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 1103}));
  tracker.invalidate();
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 2003}));
  EXPECT_EQ(tracker.summary().value(), sql(f));
}

TEST(StorageUsageTrackerTest, ManyChangedRowsAreReadAgainInOnePass) {
  ClipboardStoreFixture f;
  ClipboardStorageUsageTracker tracker(*f.context);
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{0, 0}));
  for (int n = 1; n <= ClipboardStorageUsageTracker::kMaxChangedRows + 10; ++n) {
    f.context->insert(ClipboardItem(sized(n, 10, QString())));
  }
  ASSERT_TRUE(f.context->save());
  const qint64 count = ClipboardStorageUsageTracker::kMaxChangedRows + 10;
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{count, count * 10}));
}

TEST(StorageUsageTrackerTest, APrimedMeasurementIsTakenWithTheRowsSavedMeanwhile) {
  ClipboardStoreFixture f;
  ClipboardStorageUsageTracker tracker(*f.context);
  f.add(sized(1, 100, QString()));
  auto second = f.add(sized(2, 100, QString()));
  tracker.primeInBackground(f.storePath);
  // Saved before the worker's result is taken (it comes through the event loop).
  f.add(sized(3, 40, QStringLiteral("ab")));
  f.context->remove(second);
  ASSERT_TRUE(f.context->save());
  EXPECT_FALSE(tracker.isMeasured());
  ASSERT_TRUE(test::waitUntil([&] { return tracker.isMeasured(); }));
  EXPECT_EQ(tracker.summary().value(), (ClipboardStorageSummary{2, 142}));
  EXPECT_EQ(tracker.summary().value(), sql(f));
}

} // namespace
} // namespace olvu
