/*
 * Pins down the text shown for a picture's size and the file names offered when it is downloaded.
 * The checks call plain functions with fixed input, so no disk and no running clock are involved:
 * the time is a constant and the folder's contents are a set of paths. Naming has two steps, first
 * cleaning a suggested name and then numbering it if the folder already holds it, and both keep
 * within 255 UTF-8 bytes.
 */
#include "features/pinned/pinned_image_download_planner.h"
#include "features/pinned/pinned_image_metadata.h"

#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(PinnedImageMetadataTest, BadgeTextAndByteCounts) {
  EXPECT_EQ(PinnedImageMetadata({1920, 1080}, 364544).displayText(), "1920x1080px, 356KB");
  EXPECT_EQ(PinnedImageMetadata({1920, 1080}, std::nullopt).displayText(), "1920x1080px");
  // Sides are rounded to whole pixels but never shown as 0, so 0.2 becomes 1 and 99.6 becomes 100.
  EXPECT_EQ(PinnedImageMetadata({0.2, 99.6}, std::nullopt).displayText(), "1x100px");
  struct Row {
    qint64 bytes;
    const char* expected;
  };
  // The unit is chosen after rounding: 1048064 bytes are 1023.5KB, which rounds to 1024 and so
  // reads 1M. Nothing goes below 1KB, and there is no unit above M.
  for (const Row& row :
       {Row{0, "1KB"}, Row{1535, "1KB"}, Row{1536, "2KB"}, Row{1048000, "1023KB"},
        Row{1048064, "1M"}, Row{1572864, "1.5M"}, Row{2097152, "2M"}, Row{1610612736, "1536M"}})
    EXPECT_EQ(PinnedImageMetadata::formattedByteCount(row.bytes), row.expected) << row.bytes;
  // Two absent byte counts are equal.
  EXPECT_EQ(PinnedImageMetadata({1, 1}, std::nullopt), PinnedImageMetadata({1, 1}, std::nullopt));
}

// 23:05:06 at nine hours ahead is 14:05:06 UTC, the time the fallback names carry.
const QDateTime kNow(QDate(2026, 3, 4), QTime(23, 5, 6), QTimeZone(3600 * 9));

TEST(PinnedImageDownloadPlannerTest, SuggestedNames) {
  struct Row {
    std::optional<QString> given;
    QString expected;
  };
  for (const Row& row : {
           Row{std::nullopt, "PinnedImage-20260304140506.png"},
           Row{QStringLiteral("   \n"), "PinnedImage-20260304140506.png"},
           Row{QStringLiteral("notes:march/final"), "notes-march-final.png"},
           Row{QStringLiteral("  photo.jpg \n"), "photo.jpg"},
           Row{QStringLiteral("archive.tar.gz"), "archive.tar.gz"},
           Row{QStringLiteral("notes"), "notes.png"},
           Row{QStringLiteral("//"), "--.png"},
           Row{QStringLiteral(" / "), "-.png"},
           Row{QStringLiteral("a\\b"), "a-b.png"},
           // Refused names and control characters.
           Row{QStringLiteral(".."), "PinnedImage-20260304140506.png"},
           Row{QStringLiteral("."), "PinnedImage-20260304140506.png"},
           Row{QStringLiteral("bad\x01name\tx"), "bad_name_x.png"},
       })
    EXPECT_EQ(PinnedImageDownloadPlanner::suggestedFilename(row.given, kNow), row.expected)
        << row.given.value_or("(none)").toStdString();
  // At most 255 bytes, the extension kept; multi-byte characters are never split.
  const QString longName = QString(300, QChar(0x4E2D)) + QStringLiteral(".jpg");
  const QString cut = PinnedImageDownloadPlanner::suggestedFilename(longName, kNow);
  EXPECT_LE(cut.toUtf8().size(), 255);
  EXPECT_TRUE(cut.endsWith(".jpg"));
  // The extension leaves 251 bytes, room for 83 characters of 3 bytes, so the name ends at 253
  // bytes, not 255.
  EXPECT_EQ(cut.toUtf8().size(), 83 * 3 + 4);
}

TEST(PinnedImageDownloadPlannerTest, CollisionsGetANumberBeforeTheExtension) {
  const QDir folder(QStringLiteral("/downloads"));
  QSet<QString> present{"/downloads/photo.jpg", "/downloads/photo (2).jpg", "/downloads/notes"};
  const auto exists = [&](const QString& path) { return present.contains(path); };
  EXPECT_EQ(PinnedImageDownloadPlanner::uniqueFilename("new.png", exists, folder), "new.png");
  EXPECT_EQ(PinnedImageDownloadPlanner::uniqueFilename("photo.jpg", exists, folder),
            "photo (3).jpg");
  EXPECT_EQ(PinnedImageDownloadPlanner::uniqueFilename("notes", exists, folder), "notes (2)");
  // A name at the length limit keeps its number and extension.
  const QString full = QString(251, QLatin1Char('a')) + QStringLiteral(".png");
  present.insert(folder.filePath(full));
  const QString second = PinnedImageDownloadPlanner::uniqueFilename(full, exists, folder);
  EXPECT_TRUE(second.endsWith(" (2).png"));
  // The number and extension take 8 bytes, so the stem shrinks from 251 to 247 letters.
  EXPECT_EQ(second.toUtf8().size(), 255);
}

} // namespace
} // namespace olvu
