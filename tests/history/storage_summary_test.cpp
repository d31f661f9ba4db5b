/*
 * Tests how live clipboard items and their bytes are counted: by one SQL query, by going over the
 * model objects, and by a model that measures in the background. The first two must agree on the
 * same rows unless the stored byte count differs from the content. The background model falls back
 * from SQL to the objects, and a later request supersedes an earlier one.
 */
#include "foundation/worker_pool.h"
#include "history/clipboard_store_fixture.h"
#include "history/storage_summary.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::ClipboardStoreFixture;
using test::waitUntil;

TEST(StorageSummaryTest, TheQueryIsExactlyTheStoredForm) {
  // SUM over no rows is NULL, so the outer COALESCE makes an empty store 0. The casts to BLOB make
  // length count bytes instead of characters: "é" is 2, not 1.
  EXPECT_EQ(ClipboardStorageSummarySQLCalculator::query(),
            QStringLiteral(
                "SELECT\n    COUNT(*),\n    COALESCE(SUM(\n        CASE WHEN ZCONTENT IS NULL THEN "
                "0\n        ELSE COALESCE(ZCONTENTBYTECOUNT, length(ZCONTENT)) END +\n        "
                "COALESCE(length(CAST(ZPLAINTEXT AS BLOB)), 0) "
                "+\n        COALESCE(length(CAST(ZFILEPATH AS BLOB)), 0) +\n        "
                "COALESCE(length(ZFILEBOOKMARKDATA), 0) +\n        COALESCE(length(ZRICHTEXTDATA), "
                "0) +\n        COALESCE(length(CAST(ZSEARCHABLEFILETEXT AS BLOB)), 0) +\n        "
                "COALESCE(length(CAST(ZOCRTEXT AS BLOB)), 0)\n    ), 0)\nFROM "
                "ZCLIPBOARDITEM\nWHERE ZSYNCDELETEDAT IS NULL;"));
}

// A text's content that is its plain text's UTF-8 is stored once (the content column stays
// empty) and counted once.
TEST(StorageSummaryTest, BothPathsAgreeAndDifferOnlyInTheStoredByteCount) {
  ClipboardStoreFixture f;
  auto empty = ClipboardStorageSummarySQLCalculator::summary(f.storePath);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, (ClipboardStorageSummary{0, 0}));
  EXPECT_EQ(ClipboardStorageSummaryCalculator::summary(*f.context).value(), *empty);

  ClipboardItemValues a;
  a.content = "héllo!";                       // 7 bytes
  a.plainText = QStringLiteral("héllo");      // 6 bytes
  a.filePath = QStringLiteral("/ä");          // 3 bytes
  a.fileBookmarkData = QByteArray("bm");      // 2
  a.richTextData = QByteArray("rtf");         // 3
  a.searchableFileText = QStringLiteral("ß"); // 2
  a.ocrText = QStringLiteral("字");           // 3
  f.add(a);
  ClipboardItemValues text;
  text.content = "héllo";                   // stored as the text
  text.plainText = QStringLiteral("héllo"); // 6 bytes
  f.add(text);
  // A sync-deleted row with 500 bytes, large enough to stand out if either path counted it.
  ClipboardItemValues gone;
  gone.content = QByteArray(500, 'x');
  gone.syncDeletedAt = test::baseTime();
  f.add(gone);
  // The first item takes 7 + 6 + 3 + 2 + 3 + 2 + 3 = 26 bytes and the second 6, which makes 32 for
  // two items.
  const ClipboardStorageSummary expected{2, 32};
  EXPECT_EQ(ClipboardStorageSummarySQLCalculator::summary(f.storePath).value(), expected);
  EXPECT_EQ(ClipboardStorageSummarySQLCalculator::summary(*f.context).value(), expected);
  EXPECT_EQ(ClipboardStorageSummaryCalculator::summary(*f.context).value(), expected);

  ASSERT_TRUE(f.context->databaseForTesting()
                  .exec(QStringLiteral("UPDATE ZCLIPBOARDITEM SET ZCONTENTBYTECOUNT = 100 WHERE "
                                       "ZSYNCDELETEDAT IS NULL"))
                  .has_value());
  // The query prefers the stored count where there is content: the first item becomes 26 - 7 + 100
  // = 119. The second has a NULL content column, so its count is ignored and it stays at 6.
  EXPECT_EQ(ClipboardStorageSummarySQLCalculator::summary(f.storePath).value().usageBytes, 125);
  EXPECT_EQ(ClipboardStorageSummaryCalculator::summary(*f.context).value().usageBytes, 32);
}

TEST(StorageSummaryTest, AMissingStoreFailsWithItsSqliteCode) {
  test::TempDir dir;
  auto result =
      ClipboardStorageSummarySQLCalculator::summary(dir.file(QStringLiteral("none.store")));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().domain, QStringLiteral("Olvu.SQLiteStorageSummary"));
  // Any code but 0, which is SQLite's result for success.
  EXPECT_NE(result.error().code, 0);
}

TEST(StorageSummaryTest, OnlyTheLatestBackgroundRequestPublishes) {
  ClipboardStoreFixture f;
  ClipboardItemValues a;
  a.content = QByteArray(10, 'x');
  f.add(a);
  StorageSummaryModel model;
  // Connected before the summary is applied, so that the signal from that call is counted too.
  QSignalSpy loading(&model, &StorageSummaryModel::clipboardStorageSummaryLoadingChanged);
  model.applyClipboardStorageSummary({0, 0});
  // The first request measures a store that does not exist and finds no container either.
  model.refreshClipboardStorageSummaryInBackground(nullptr, f.dir.file(QStringLiteral("no.store")));
  // The second falls back to the model objects after the SQL path fails.
  model.refreshClipboardStorageSummaryInBackground(f.container,
                                                   f.dir.file(QStringLiteral("no.store")));
  EXPECT_TRUE(model.isClipboardStorageSummaryLoading());
  ASSERT_TRUE(waitUntil([&] { return !model.isClipboardStorageSummaryLoading(); }));
  EXPECT_EQ(model.clipboardStorageItemCount(), 1);
  // Neither request can read its store file, so one item of 10 bytes can come only from the second
  // request's fallback to the objects.
  EXPECT_EQ(model.clipboardStorageUsageBytes(), 10);
  // Let the superseded answer arrive too: it changes nothing.
  workerPool().waitForIdle();
  // An idle pool means the work is done, but an answer queued for this thread arrives only when
  // events are processed, so this has to follow the wait.
  QCoreApplication::processEvents();
  EXPECT_EQ(model.clipboardStorageItemCount(), 1);
  // The second request finds the model already loading, so two requests add a single true.
  EXPECT_EQ(loading.count(), 3); // false (applied), true (requested), false (latest result)
}

} // namespace
} // namespace olvu
