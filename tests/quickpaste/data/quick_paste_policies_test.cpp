/*
 * Checks small policy functions behind the quick paste panel: pinned ordering, preview dismissal,
 * the missing-file toast, the retention countdown, pinyin forms and menu options. Each test passes
 * fixed values straight to a function and compares the answer, mostly by table, so no test depends
 * on state left by another. File existence is passed in as a function, which lets a path count as
 * present or gone without touching the disk; just the folder case uses the default check.
 */
#include "foundation/text/latin_transliteration.h"
#include "foundation/text/pinyin_token.h"
#include "model/clipboard_item.h"
#include "platform/file_bookmark.h"
#include "quickpaste/data/quick_paste_policies.h"

#include <QDir>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A fixed instant, so ordering and countdown results do not depend on when the tests run.
const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Text stays at its default, so two snapshots made from equal arguments differ in nothing until a
// test edits one.
QuickPasteItemSnapshot snap(const char* uuid, bool pinned, std::optional<QDateTime> pinnedAt,
                            QDateTime timestamp) {
  QuickPasteItemSnapshot s;
  s.id = QUuid::fromString(QString::fromLatin1(uuid));
  s.isPinned = pinned;
  s.pinnedAt = pinnedAt;
  s.timestamp = timestamp;
  return s;
}

TEST(PinnedOrderingTest, DisplayOrderRules) {
  using QuickPastePinnedItemOrdering::areInDisplayOrder;
  const auto oldPinned = snap("00000000-0000-0000-0000-00000000000A", true, kT0, kT0);
  const auto newUnpinned = snap("00000000-0000-0000-0000-00000000000B", false, {}, kT0.addSecs(99));
  EXPECT_TRUE(areInDisplayOrder(oldPinned, newUnpinned));
  EXPECT_FALSE(areInDisplayOrder(newUnpinned, oldPinned));

  // Pinned without a date goes below a dated pin even though its capture is 50 seconds newer: the
  // pin date is compared before the timestamp.
  const auto pinnedNoDate = snap("00000000-0000-0000-0000-00000000000C", true, {}, kT0.addSecs(50));
  EXPECT_TRUE(areInDisplayOrder(oldPinned, pinnedNoDate));

  // With equal pin dates the newer capture comes first, here by one second.
  const auto samePinNewer = snap("00000000-0000-0000-0000-00000000000D", true, kT0, kT0.addSecs(1));
  EXPECT_TRUE(areInDisplayOrder(samePinNewer, oldPinned));

  // With all else equal the id decides, AA before BB, so the order is the same on each run. An
  // item must not precede itself, as a sort needs a strict ordering.
  const auto twinA = snap("00000000-0000-0000-0000-0000000000AA", false, {}, kT0);
  const auto twinB = snap("00000000-0000-0000-0000-0000000000BB", false, {}, kT0);
  EXPECT_TRUE(areInDisplayOrder(twinA, twinB));
  EXPECT_FALSE(areInDisplayOrder(twinB, twinA));
  EXPECT_FALSE(areInDisplayOrder(twinA, twinA));

  // Shares id, pin state and time with twinA, so neither precedes the other. The sort must be
  // stable to keep them in input order, twinA first.
  auto twinA2 = twinA;
  twinA2.plainText = "second";
  const auto sorted =
      QuickPastePinnedItemOrdering::sorted({twinB, twinA, newUnpinned, twinA2, oldPinned});
  ASSERT_EQ(sorted.size(), 5);
  EXPECT_EQ(sorted[0], oldPinned);
  EXPECT_EQ(sorted[1], newUnpinned);
  EXPECT_EQ(sorted[2], twinA);
  EXPECT_EQ(sorted[3], twinA2);
  EXPECT_EQ(sorted[4], twinB);
}

TEST(PreviewPolicyTest, DismissOnlyTheShownItem) {
  using QuickPastePreviewDeletionPolicy::shouldDismissPreview;
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  EXPECT_TRUE(shouldDismissPreview(a, a));
  EXPECT_FALSE(shouldDismissPreview(a, b));
  EXPECT_FALSE(shouldDismissPreview(a, std::nullopt));
}

TEST(PreviewPolicyTest, MissingFileToast) {
  using QuickPastePreviewAvailabilityPolicy::shouldShowMissingFileToast;
  const auto nothingExists = [](const QString&) { return false; };
  const auto everythingExists = [](const QString&) { return true; };

  // The path is missing, but the content type was not set to "file", so no toast is due.
  ClipboardItem text;
  text.filePath = QStringLiteral("/gone");
  EXPECT_FALSE(shouldShowMissingFileToast(text, nothingExists));

  ClipboardItem emptyPath;
  emptyPath.contentTypeRaw = "file";
  emptyPath.filePath = QString();
  EXPECT_FALSE(shouldShowMissingFileToast(emptyPath, nothingExists));

  // Has no filePath at all: the path to look for has to come out of the bookmark data.
  ClipboardItem bookmarked;
  bookmarked.contentTypeRaw = "file";
  bookmarked.fileBookmarkData = makeFileBookmark("/deleted/file.txt");
  EXPECT_TRUE(shouldShowMissingFileToast(bookmarked, nothingExists));
  EXPECT_FALSE(shouldShowMissingFileToast(bookmarked, everythingExists));

  // Uses the default existence check on a real directory, which shows that folders count as
  // existing files.
  ClipboardItem folder;
  folder.contentTypeRaw = "file";
  folder.filePath = QDir::tempPath();
  EXPECT_FALSE(shouldShowMissingFileToast(folder));
}

TEST(RetentionCountdownTest, HoursThenWholeDays) {
  using QuickPastePreviewRetentionPresentation::countdownText;
  const QTimeZone utc = QTimeZone::utc();
  // Below one day hours round up, from one day on days round down: 3601 seconds give 2 hours, 23.5
  // hours give 24 hours, but 47 hours give 1 day. A time already past reads as 0 hours.
  const struct {
    qint64 secondsLeft;
    const char* text;
  } cases[] = {
      {-10, "0小时"},         {0, "0小时"},       {1, "1小时"},
      {59 * 60, "1小时"},     {3601, "2小时"},    {23 * 3600 + 1800, "24小时"},
      {86400, "1天"},         {36 * 3600, "1天"}, {47 * 3600, "1天"},
      {3 * 86400 + 5, "3天"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countdownText(kT0.addSecs(c.secondsLeft), kT0, utc), QString::fromUtf8(c.text))
        << c.secondsLeft;
  }
}

TEST(PinyinTokenTest, FullAndInitials) {
  // Each Chinese character becomes its own syllable while a Latin run stays one word, and initials
  // take one character per word: "QQ音乐" gives "qq yin le", then "qyl". Punctuation stays in the
  // full form but adds no initial.
  const struct {
    QString text, full, initials;
  } cases[] = {
      {"", "", ""},
      {QString::fromUtf8("微信"), "wei xin", "wx"},
      {QString::fromUtf8("网易云音乐"), "wang yi yun yin le", "wyyyl"},
      {"Visual Studio Code", "visual studio code", "vsc"},
      {QString::fromUtf8("QQ音乐"), "qq yin le", "qyl"},
      {"Word 2024", "word 2024", "w2"},
      {"-- ++", "-- ++", ""},
      {QString::fromUtf8("Café"), "cafe", "c"},
  };
  for (const auto& c : cases) {
    const PinyinToken token = PinyinToken::of(c.text);
    EXPECT_EQ(token.full, c.full) << c.text.toStdString();
    EXPECT_EQ(token.initials, c.initials) << c.text.toStdString();
  }
}

// ASCII skips ICU: its form must be the one transliteration gives, for every character.
TEST(PinyinTokenTest, AsciiFormEqualsTheTransliteration) {
  // Starts at 1, so control characters are covered as well and only NUL is left out.
  QString everyCharacter;
  for (char16_t c = 1; c < 0x80; ++c)
    everyCharacter.append(QChar(c));
  for (const QString& text : {everyCharacter, QStringLiteral("Line one\r\nLINE two\tend"),
                              QStringLiteral("https://Example.com/A?b=C#d")}) {
    EXPECT_EQ(PinyinToken::of(text).full,
              text::strippedCombiningMarks(text::transliteratedToLatin(text)).toLower())
        << text.toStdString();
  }
}

TEST(MenuOptionsTest, StorageAndPageLimits) {
  const auto storage = StorageSpaceOption::all();
  ASSERT_EQ(storage.size(), 5);
  // Positions are checked along with values, so adding or reordering an option shifts what these
  // indexes find.
  EXPECT_EQ(storage[2], (StorageSpaceOption{1024, "1 GB"}));
  EXPECT_EQ(storage[4].sizeMB, -1);
  const auto pages = OCRPDFPageOption::all();
  ASSERT_EQ(pages.size(), 4);
  EXPECT_EQ(pages[0].pageCount, 5);
  EXPECT_EQ(pages[3].pageCount, 20);
}

} // namespace
} // namespace olvu
