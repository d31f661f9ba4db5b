/*
 * Fills one store with a varied history, exports it, imports the archive into an empty second
 * store and compares the items field by field. The same archive is then imported again and must
 * add nothing, because each record's key now finds the item from the first import. Live categories
 * travel with the items, while a tombstoned category and a deleted item must stay behind. Both
 * imports use the path reported by the writer, since it differs from the one asked for.
 */
#include "backup/backup_archive_fixture.h"
#include "backup/clipboard_backup_store_source.h"

#include "foundation/json_date.h"
#include "model/clipboard_content_hashing.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_custom_category.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using persistence::FetchDescriptor;
using persistence::key;

// A history with every type and every optional field somewhere, distinct keys, odd ms dates.
std::vector<ClipboardItem> generatedHistory(const QUuid& live1, const QUuid& live2) {
  std::vector<ClipboardItem> items;
  const QString types[] = {"text", "link", "image", "file", "code"};
  // The type follows n % 5, giving five items of each, and the conditions below with n % 5 pick
  // out one type: 1 is link, 2 is image and 3 is file. The other moduli cut across the types to
  // mix optional fields.
  for (int n = 0; n < 25; ++n) {
    ClipboardItem item;
    item.id = test::itemId(n);
    item.contentTypeRaw = types[n % 5];
    item.plainText = QStringLiteral("item %1 Ünïcode 文字").arg(n);
    // Item 3 has no content at all. The others grow by 37 bytes per step, up to 1888 bytes for
    // item 24, so payloads swapped between items would show in both size and bytes.
    item.content = n == 3 ? QByteArray() : QByteArray(1000 + n * 37, char('a' + n % 26));
    item.contentByteCount = item.content.size();
    // Item 2 lies 120,009 ms after the base time, so a format that kept whole seconds would lose
    // part of the offset. The times also rise with n, which keeps them distinct.
    item.timestamp = test::baseTime().addMSecs(n * 60'001LL + 7);
    // Text and links need the real text hash, because the import works it out again from the text.
    // For other types the stored hash is used as the key, and adding n keeps it distinct.
    item.contentHash =
        (item.contentTypeRaw == "text" || item.contentTypeRaw == "link")
            ? ClipboardContentHashing::stableTextHash(item.plainText)
            : ClipboardContentHashing::bytesHash(item.content + QByteArray::number(n));
    if (n % 2) item.richTextData = QByteArray("{\\rtf1 rich ") + QByteArray::number(n) + "}";
    if (n % 5 == 3) {
      item.filePath = QStringLiteral("/home/user/file %1.pdf").arg(n);
      item.fileBookmarkData = QByteArray("file:///home/user/file%20") + QByteArray::number(n);
      item.searchableFileText = QStringLiteral("extracted text %1").arg(n);
      item.searchableFileKind = QStringLiteral("PDF");
      item.fileTextExtractionStatusRaw = QStringLiteral("ready");
      item.fileTextExtractedAt = item.timestamp.addMSecs(1234);
    }
    if (n % 5 == 2) {
      item.ocrText = QStringLiteral("ocr %1").arg(n);
      item.ocrStatusRaw = n % 2 ? QStringLiteral("failed") : QStringLiteral("ready");
      item.ocrSourceTypeRaw = QStringLiteral("image");
      item.ocrExtractedAt = item.timestamp.addMSecs(99);
    }
    if (n % 5 == 1) item.detectedLinkURLString = QStringLiteral("https://example.org/%1").arg(n);
    if (n % 4 == 0) {
      item.appBundleId = QStringLiteral("org.example.app%1").arg(n);
      item.appName = QStringLiteral("App %1").arg(n);
    }
    item.isFavorite = n % 3 == 0;
    item.isFormatted = n % 6 == 1;
    if (n % 7 == 0) {
      item.isPinned = true;
      item.pinnedAt = item.timestamp.addMSecs(500);
    }
    if (n % 3 == 1) item.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue({live1});
    // Runs after the single-category line and overrides it: item 13 meets both conditions and ends
    // up in both categories.
    if (n % 8 == 5)
      item.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue({live1, live2});
    items.push_back(item);
  }
  return items;
}

// Every field the archive carries, with the id left out.
auto carried(const ClipboardItem& i) {
  // A field added to the archive goes unchecked until it is named here. The deletion date is
  // included to show that imported items arrive live.
  return std::tuple(i.content, i.contentByteCount, i.contentTypeRaw, i.plainText,
                    i.detectedLinkURLString, i.filePath, i.fileBookmarkData, i.appBundleId,
                    i.appName, i.timestamp, i.isFavorite, i.isPinned, i.pinnedAt,
                    i.customCategoryIDsRaw, i.isFormatted, i.contentHash, i.richTextData,
                    i.searchableFileText, i.searchableFileKind, i.fileTextExtractionStatusRaw,
                    i.fileTextExtractedAt, i.ocrText, i.ocrStatusRaw, i.ocrSourceTypeRaw,
                    i.ocrExtractedAt, i.syncDeletedAt);
}

TEST(ClipboardBackupRoundTrip, AnExportedHistoryImportsEqualAndOnlyOnce) {
  test::ClipboardStoreFixture source;
  const QuickPasteCustomCategory live1(test::itemId(900), "Work", 1, test::baseTime(),
                                       test::baseTime());
  const QuickPasteCustomCategory live2(test::itemId(901), "Home", 0, test::baseTime(),
                                       test::baseTime());
  QuickPasteCustomCategory gone(test::itemId(902), "Old", 2, test::baseTime(), test::baseTime());
  gone.syncDeletedAt = test::baseTime();
  for (const auto& category : {live1, live2, gone})
    source.context->insert(category);
  std::vector<ClipboardItem> history = generatedHistory(live1.id, live2.id);
  // Copies the last item but gives it its own id, text and hash, so that if it leaked into the
  // export it would count as a 26th record instead of folding into its model.
  ClipboardItem deleted = history.back();
  deleted.id = test::itemId(99);
  deleted.plainText = "deleted";
  deleted.contentHash = ClipboardContentHashing::stableTextHash("deleted");
  deleted.syncDeletedAt = test::baseTime();
  for (const ClipboardItem& item : history)
    source.context->insert(item);
  source.context->insert(deleted);
  ASSERT_TRUE(source.context->save());

  test::TempDir out;
  auto items = ClipboardBackupStoreSource::open(*source.context);
  ASSERT_TRUE(items);
  auto written = writeClipboardBackupArchive(out.file("backup.zip"), **items,
                                             (*items)->categories(), {test::baseTime()});
  items->reset();
  ASSERT_TRUE(written);
  EXPECT_EQ(written->exportedCount, 25);
  // A foreign extension is kept and the archive's own is added after it, so "backup.zip" cannot be
  // opened under the name that was asked for.
  EXPECT_TRUE(written->destinationPath.endsWith("backup.zip.olvu"));
  EXPECT_GT(written->archiveByteCount, 0);

  test::ClipboardStoreFixture target;
  auto first = test::importBackup(target, written->destinationPath);
  ASSERT_TRUE(first) << first.error().localizedDescription().toStdString();
  EXPECT_EQ(first->summary.importedCount, 25);
  EXPECT_EQ(first->summary.skippedCount, 0);

  std::vector<ClipboardItem> imported = target.all();
  ASSERT_EQ(imported.size(), history.size());
  for (const ClipboardItem& original : history) {
    SCOPED_TRACE(original.plainText.toStdString());
    // The import gives new ids, so items are paired by text, which is unique because it contains
    // n.
    const auto match = std::ranges::find(imported, original.plainText, &ClipboardItem::plainText);
    ASSERT_NE(match, imported.end());
    EXPECT_NE(match->id, original.id) << "a new id";
    EXPECT_EQ(carried(*match), carried(original));
  }
  auto categories = target.context->fetch(FetchDescriptor<QuickPasteCustomCategory>());
  ASSERT_TRUE(categories);
  ASSERT_EQ(categories->size(), 2u) << "the tombstoned category stays behind";
  for (const auto& row : *categories)
    EXPECT_TRUE(row.object == live1 || row.object == live2);

  // Equal pin dates and categories change nothing on a second pass, so all 25 records count as
  // skipped.
  auto second = test::importBackup(target, written->destinationPath);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->summary.importedCount, 0);
  EXPECT_EQ(second->summary.skippedCount, 25);
  EXPECT_EQ(target.all().size(), history.size());
}

} // namespace
} // namespace olvu
