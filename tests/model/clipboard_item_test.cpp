/*
 * Checks how a ClipboardItem turns its stored raw fields into typed values, a file path,
 * inline-content facts, category membership and a snapshot. Items come from two routes. The
 * ClipboardItemValues constructor derives the byte count and the pin date, while a default item
 * has its fields set by hand, so a test can hold combinations the constructor would not produce.
 * The file tests share a fixture with one present and one missing file, which lets bookmark,
 * stored path and content disagree. The snapshot tests take a snapshot, change the item and
 * compare again.
 */
#include "model/clipboard_item.h"
#include "model/quick_paste_item_snapshot.h"
#include "platform/file_bookmark.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// The two times lie 500 seconds apart, so the pin test can tell a given pin date from one taken
// over from the timestamp.
const QDateTime kTime = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
const QDateTime kPinTime = QDateTime::fromSecsSinceEpoch(1'700'000'500, Qt::UTC);

TEST(ClipboardItemTest, RawEnumsReadExactlyOrFallBack) {
  ClipboardItem item;
  // Raw values match by exact spelling: a capital letter or a leading blank is enough to miss, and
  // a miss reads as Text. So "Image" gives Text, not Image.
  const std::pair<QString, ClipboardContentType> types[] = {
      {"link", ClipboardContentType::Link},  {"code", ClipboardContentType::Code},
      {"Text", ClipboardContentType::Text},  {"Image", ClipboardContentType::Text},
      {" file", ClipboardContentType::Text}, {"", ClipboardContentType::Text}};
  for (const auto& [raw, expected] : types) {
    item.contentTypeRaw = raw;
    EXPECT_EQ(item.contentType(), expected) << raw.toStdString();
  }
  // An empty or unmatched status reads as NotNeeded, so reading a damaged value still yields a
  // usable status.
  item.ocrStatusRaw = "";
  EXPECT_EQ(item.ocrStatus(), OCRExtractionStatus::NotNeeded);
  item.ocrStatusRaw = "ready";
  EXPECT_EQ(item.ocrStatus(), OCRExtractionStatus::Ready);
  item.fileTextExtractionStatusRaw = "Pending";
  EXPECT_EQ(item.fileTextExtractionStatus(), FileTextExtractionStatus::NotNeeded);
  // The source type has no fallback value: an unmatched text reads as absent, and setting it to
  // absent clears the raw field again.
  item.ocrSourceTypeRaw = "PDF";
  EXPECT_EQ(item.ocrSourceType(), std::nullopt);
  item.setOcrSourceType(OCRSourceType::Image);
  EXPECT_EQ(item.ocrSourceTypeRaw, QStringLiteral("image"));
  item.setOcrSourceType(std::nullopt);
  EXPECT_EQ(item.ocrSourceTypeRaw, std::nullopt);
}

TEST(ClipboardItemTest, DefaultsAreTheDeclaredOnes) {
  const ClipboardItem item;
  EXPECT_FALSE(item.id.isNull());
  EXPECT_EQ(item.contentTypeRaw, "text");
  // A default item has no byte count at all. That differs from an item built from values, where
  // empty content is counted as 0.
  EXPECT_EQ(item.contentByteCount, std::nullopt);
  EXPECT_EQ(item.pinnedAt, JsonDate::distantPast());
  EXPECT_EQ(item.ocrStatusRaw, "notNeeded");
}

struct PinCase {
  const char* name;
  bool isPinned;
  std::optional<QDateTime> pinnedAt;
  QDateTime expected;
};

TEST(ClipboardItemTest, InitialiserStoresPinDateAndByteCount) {
  // A pin date is kept only for a pinned item; an unpinned one gets distantPast even when a date
  // is passed. A pinned item without a date takes its timestamp, here kTime.
  const PinCase cases[] = {
      {"unpinnedWithDate", false, kPinTime, JsonDate::distantPast()},
      {"unpinnedWithout", false, std::nullopt, JsonDate::distantPast()},
      {"pinnedWithDate", true, kPinTime, kPinTime},
      {"pinnedWithoutTakesTimestamp", true, std::nullopt, kTime},
  };
  for (const PinCase& c : cases) {
    const ClipboardItem item(ClipboardItemValues{
        .content = "hello", .timestamp = kTime, .isPinned = c.isPinned, .pinnedAt = c.pinnedAt});
    EXPECT_EQ(item.pinnedAt, c.expected) << c.name;
    EXPECT_EQ(item.contentByteCount, 5) << c.name;
  }
  const ClipboardItem typed(ClipboardItemValues{.contentType = ClipboardContentType::File,
                                                .ocrStatus = OCRExtractionStatus::Failed});
  EXPECT_EQ(typed.contentTypeRaw, "file");
  EXPECT_EQ(typed.ocrStatusRaw, "failed");
  EXPECT_EQ(typed.ocrSourceTypeRaw, std::nullopt);
  EXPECT_EQ(typed.contentByteCount, 0);
}

class FileResolutionTest : public ::testing::Test {
protected:
  // Goes through the constructor so that contentByteCount is filled from the content;
  // quickPasteResolvedFilePath() gives no content path when that count is absent.
  ClipboardItem fileItem(std::optional<QString> path, QByteArray content,
                         std::optional<QByteArray> bookmark) const {
    ClipboardItem item(ClipboardItemValues{.content = std::move(content),
                                           .contentType = ClipboardContentType::File,
                                           .filePath = std::move(path),
                                           .fileBookmarkData = std::move(bookmark)});
    return item;
  }
  // Must stay declared before the two paths: members are initialised in declaration order, and
  // both initialisers call into dir.
  test::TempDir dir;
  const QString existing = dir.write("present.txt", "x");
  const QString missing = dir.file("missing.txt");
};

TEST_F(FileResolutionTest, BookmarkWinsEvenForAMissingFile) {
  // The bookmark and the stored path name different files, and the bookmark's target is the one
  // that does not exist. It still decides both results, so no existence check applies to a
  // bookmark that resolves.
  const ClipboardItem item = fileItem(existing, "", makeFileBookmark(missing));
  EXPECT_EQ(item.resolvedStoredFilePath(), missing);
  EXPECT_EQ(item.resolvedStoredFileURL(), QUrl::fromLocalFile(missing));
}

TEST_F(FileResolutionTest, BrokenBookmarkFallsBackToExistingStoredPath) {
  // A bookmark that cannot be read is passed over and the stored path is used instead of failing.
  const ClipboardItem item = fileItem(existing, "", QByteArray("not a bookmark"));
  EXPECT_EQ(item.resolvedStoredFilePath(), existing);
  EXPECT_EQ(item.resolvedStoredFileURL(), QUrl::fromLocalFile(existing));
}

TEST_F(FileResolutionTest, MissingStoredPathIsShownButHasNoURL) {
  // Without a usable bookmark the path is still returned for display, but a URL is given only if
  // the file exists.
  const ClipboardItem item = fileItem(missing, "", QByteArray("broken"));
  EXPECT_EQ(item.resolvedStoredFilePath(), missing);
  EXPECT_EQ(item.resolvedStoredFileURL(), std::nullopt);
}

TEST_F(FileResolutionTest, LegacyContentPathIsTrimmedForDisplay) {
  // With no filePath, the path is read from the content. resolvedStoredFilePath() trims the blank
  // and the newline, while quickPasteResolvedFilePath() hands back the decoded text untouched.
  const QByteArray raw = " " + missing.toUtf8() + "\n";
  ClipboardItem item = fileItem(std::nullopt, raw, std::nullopt);
  EXPECT_EQ(item.resolvedStoredFilePath(), missing);
  EXPECT_EQ(item.resolvedStoredFileURL(), std::nullopt);
  EXPECT_EQ(item.quickPasteResolvedFilePath(), QString::fromUtf8(raw));
  // Without a known byte count the quick-paste route cannot tell that the content is small, so it
  // returns nothing.
  item.contentByteCount.reset();
  EXPECT_EQ(item.quickPasteResolvedFilePath(), std::nullopt);
}

TEST_F(FileResolutionTest, LegacyContentPathThatExistsGivesURL) {
  const ClipboardItem item = fileItem(std::nullopt, existing.toUtf8(), std::nullopt);
  EXPECT_EQ(item.resolvedStoredFileURL(), QUrl::fromLocalFile(existing));
  // The content names an existing file, but the item keeps the default text type, so its content
  // must not be taken for a path.
  const ClipboardItem text(ClipboardItemValues{.content = existing.toUtf8()});
  EXPECT_EQ(text.resolvedStoredFileURL(), std::nullopt);
  EXPECT_EQ(text.resolvedStoredFilePath(), std::nullopt);
}

TEST(ClipboardItemInlineTest, PathIsReadOnlyFromSmallFileContent) {
  // The limit includes 4096. The recorded count decides, not the real length: the content here is
  // four bytes in both cases.
  const struct {
    qint64 byteCount;
    bool readable;
  } cases[] = {{4096, true}, {4097, false}};
  for (const auto& c : cases) {
    ClipboardItem item;
    item.contentTypeRaw = "file";
    item.content = "/a/b";
    item.contentByteCount = c.byteCount;
    EXPECT_EQ(item.quickPasteResolvedFilePath().has_value(), c.readable) << c.byteCount;
  }
  // A stored path needs neither the file type nor a byte count; it also wins over the content.
  ClipboardItem withPath;
  withPath.filePath = QStringLiteral("/stored");
  withPath.content = "/a/b";
  EXPECT_EQ(withPath.quickPasteResolvedFilePath(), QStringLiteral("/stored"));
}

TEST(ClipboardItemInlineTest, ByteCountAndInlineFlag) {
  ClipboardItem text;
  // Three characters of two UTF-8 bytes each make 6. The count comes from plainText because no
  // contentByteCount is recorded.
  text.plainText = QStringLiteral("äöü");
  EXPECT_EQ(text.quickPasteInlineContentByteCount(), 6);
  EXPECT_TRUE(text.quickPasteSnapshot().hasInlineContentData);

  ClipboardItem image;
  // The plain text of an image does not count as its content, so the count is 0 here. With that
  // size unknown, the image is taken to have inline data unless a path is given.
  image.contentTypeRaw = "image";
  image.plainText = "Image";
  EXPECT_EQ(image.quickPasteInlineContentByteCount(), 0);
  EXPECT_TRUE(image.quickPasteHasInlineContentData(0, std::nullopt));
  EXPECT_FALSE(image.quickPasteHasInlineContentData(0, QStringLiteral("/x.png")));

  ClipboardItem counted;
  // A recorded 0 means known to be empty, unlike an absent count, so the plain text does not turn
  // the flag on; a first argument of 3 does.
  counted.contentByteCount = 0;
  counted.plainText = "x";
  EXPECT_FALSE(counted.quickPasteHasInlineContentData(0, std::nullopt));
  EXPECT_TRUE(counted.quickPasteHasInlineContentData(3, std::nullopt));
}

TEST(ClipboardItemCategoryTest, MembershipKeepsNormalForm) {
  const QUuid a = QUuid::fromString(QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000"));
  const QUuid b = QUuid::fromString(QStringLiteral("BBBBBBBB-0000-0000-0000-000000000000"));
  ClipboardItem item;
  EXPECT_FALSE(item.isQuickPasteRetentionProtected());
  // Pieces that are not UUIDs are ignored, so a non-empty raw string alone gives no protection.
  item.customCategoryIDsRaw = QStringLiteral("nonsense,,");
  EXPECT_FALSE(item.isQuickPasteRetentionProtected());
  item.isFavorite = true;
  EXPECT_TRUE(item.isQuickPasteRetentionProtected());
  item.isFavorite = false;

  // Adding a category already present returns false and leaves the raw text alone, lower case
  // included. Adding a new one rewrites the whole list in upper case and ascending order, which
  // puts a before b.
  item.customCategoryIDsRaw = QStringLiteral("bbbbbbbb-0000-0000-0000-000000000000");
  EXPECT_FALSE(item.addCustomCategory(b));
  EXPECT_EQ(item.customCategoryIDsRaw, QStringLiteral("bbbbbbbb-0000-0000-0000-000000000000"));
  EXPECT_TRUE(item.addCustomCategory(a));
  EXPECT_EQ(item.customCategoryIDsRaw, QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000,"
                                                      "BBBBBBBB-0000-0000-0000-000000000000"));
  EXPECT_TRUE(item.isQuickPasteRetentionProtected());
  EXPECT_TRUE(item.removeCustomCategory(a));
  EXPECT_FALSE(item.removeCustomCategory(a));
  EXPECT_TRUE(item.removeCustomCategory(b));
  // Removing the last category leaves the field absent, not an empty string.
  EXPECT_EQ(item.customCategoryIDsRaw, std::nullopt);
}

TEST(QuickPasteSnapshotTest, CopiesFieldsWithoutPayloadRules) {
  const QUuid cat = QUuid::createUuid();
  ClipboardItem item;
  item.contentTypeRaw = "weird";
  item.ocrStatusRaw = "bogus";
  item.ocrSourceTypeRaw = "Pdf";
  item.pinnedAt = kPinTime; // not pinned: ignored
  // The junk piece is dropped, and the same UUID in two letter cases yields a single entry.
  item.customCategoryIDsRaw = "junk," + cat.toString(QUuid::WithoutBraces) + "," +
                              cat.toString(QUuid::WithoutBraces).toUpper();
  const QuickPasteItemSnapshot s = item.quickPasteSnapshot();
  EXPECT_EQ(s.contentType, ClipboardContentType::Text);
  EXPECT_EQ(s.ocrStatus, OCRExtractionStatus::NotNeeded);
  EXPECT_EQ(s.ocrSourceType, std::nullopt);
  EXPECT_EQ(s.pinnedAt, std::nullopt);
  EXPECT_EQ(s.customCategoryIDs, QList<QUuid>{cat});

  // Once the item is pinned the date is passed on as it stands, even when it is distantPast.
  item.isPinned = true;
  item.pinnedAt = JsonDate::distantPast();
  EXPECT_EQ(item.quickPasteSnapshot().pinnedAt, JsonDate::distantPast());
}

TEST(QuickPasteSnapshotTest, EqualityAndHashFollowEveryField) {
  ClipboardItem item;
  item.plainText = "x";
  const QuickPasteItemSnapshot before = item.quickPasteSnapshot();
  EXPECT_EQ(before, item.quickPasteSnapshot());
  EXPECT_EQ(qHash(before), qHash(item.quickPasteSnapshot()));
  // Empty text is still a change from the default, so a snapshot must keep absent and empty text
  // apart.
  item.ocrText = QString("");
  EXPECT_NE(before, item.quickPasteSnapshot());
}

} // namespace
} // namespace olvu
