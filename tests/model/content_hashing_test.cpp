/*
 * Checks the stable hash of clipboard text and the JSON form of recent-app records. The text hash
 * trims, composes to NFC, folds case and width, and takes the MD5 of the UTF-8 bytes; fixed
 * digests pin its results, and a second pass recomputes them over the whole text in one go to
 * compare with the sliced route. The record tests decode through a helper with a fixed current
 * time, so that a date filled in by default can be recognised.
 */
#include "model/clipboard_content_hashing.h"
#include "model/recent_app_record.h"

#include "foundation/json_date.h"
#include "foundation/text/folding.h"
#include "foundation/text/normalization.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using ClipboardContentHashing::stableTextHash;

TEST(StableTextHashTest, GoldenVectors) {
  // The rows that share the digest of "hello" show that case, surrounding blanks and full-width
  // letters do not count. Accents do count, but their composed and decomposed spellings agree.
  // Text of blanks alone hashes like empty text.
  const struct {
    const char* name;
    QString text;
    const char* md5;
  } cases[] = {
      {"ascii", "hello", "5d41402abc4b2a76b9719d911017c592"},
      {"case", "HeLLo", "5d41402abc4b2a76b9719d911017c592"},
      {"surroundingBlanks", " \t\nhello\r\n ", "5d41402abc4b2a76b9719d911017c592"},
      {"fullWidthLatin", QString::fromUtf8("ｈｅｌｌｏ"), "5d41402abc4b2a76b9719d911017c592"},
      {"halfWidthKatakana", QString::fromUtf8("ｶﾀｶﾅ"), "671c56bcd980cb020ca14fa6062b5f7e"},
      {"accentKept", QString::fromUtf8("café"), "07117fe4a1ebd544965dc19573183da2"},
      {"decomposedAccent", QString::fromUtf8("cafe\xCC\x81"), "07117fe4a1ebd544965dc19573183da2"},
      {"sharpS", QString::fromUtf8("STRAßE"), "f68418110b56950369e54315d3634493"},
      {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"onlyBlanks", " \n ", "d41d8cd98f00b204e9800998ecf8427e"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stableTextHash(c.text), c.md5) << c.name;
  // ASCII takes a path of its own; it must agree with the folding of the whole text, also
  // across its 64 KiB slices and with every ASCII character, controls included.
  QString everyAscii;
  for (char16_t c = 0; c < 0x80; ++c)
    everyAscii += QChar(c);
  // Each run of 70,000 characters is longer than a slice, so cuts fall inside both runs, with all
  // 128 ASCII characters between them.
  const QString acrossSlices = QString(70'000, u'Q') + everyAscii + QString(70'000, u'z');
  // Other texts are folded 64 KiB at a time: around every cut sit characters that must not be
  // parted from their neighbours (marks, voiced half-width kana, trailing jamo, emoji).
  const QString joined = QString::fromUtf8("e\u0301ｶﾞ\uac00\u11a8😀👍🏽ẞＳ");
  // Starts with an ordinary blank and an ideographic space, so trimming has to handle a blank
  // outside ASCII too.
  QString nonAsciiAcrossSlices = QString::fromUtf8(" \u3000");
  // The filler grows by one character on each pass, from 5,000 to 5,039, which shifts the joined
  // characters against the slice cuts.
  for (int n = 0; n < 40; ++n)
    nonAsciiAcrossSlices += QString(5'000 + n, u'中') + joined;
  for (const QString& text : {everyAscii, acrossSlices, QStringLiteral("\v\fMiXeD\x1f\x7f\x1c"),
                              nonAsciiAcrossSlices, QString(QString(70'000, u'ß') + joined)}) {
    // The reference result: trim first, then compose, then fold, with the same locale constant the
    // hash uses.
    const QString folded =
        text::folded(text::composedNfc(text.trimmed()),
                     text::FoldOption::CaseInsensitive | text::FoldOption::WidthInsensitive,
                     QString::fromLatin1(ClipboardContentHashing::kStableTextFoldLocale));
    EXPECT_EQ(stableTextHash(text), ClipboardContentHashing::bytesHash(folded.toUtf8()))
        << text.size();
  }
  EXPECT_NE(stableTextHash("cafe"), stableTextHash(QString::fromUtf8("café")));
  EXPECT_EQ(ClipboardContentHashing::bytesHash("hello"), "5d41402abc4b2a76b9719d911017c592");
}

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

Expected<QList<RecentAppRecord>> decode(const char* json) {
  return decodeRecentAppRecords(QByteArray(json), kNow);
}

TEST(RecentAppRecordTest, DecodingClampsAndDefaults) {
  // Record "a" has its usage count raised from 0 to 1 and its weekly count from -3 to 0, and its
  // missing week start becomes kNow. In record "b" a week start of 0 is a real value, the
  // reference date, and must not be treated as missing.
  const auto list = decode(R"([
    {"bundleId":"a","appName":"A","lastUsedAt":10,"usageCount":0,"weeklyUsageCount":-3},
    {"bundleId":"b","appName":"","lastUsedAt":20.5,"usageCount":7,"weeklyUsageCount":2,
     "weekStartDate":0,"appPath":"/usr/share/applications/b.desktop"}])");
  // The list must hold a value, and then two records, before the lines below may index it.
  ASSERT_TRUE(list.has_value()) << list.error().description.toStdString();
  ASSERT_EQ(list->size(), 2);
  const RecentAppRecord& a = list->at(0);
  EXPECT_EQ(a.usageCount, 1);
  EXPECT_EQ(a.weeklyUsageCount, 0);
  EXPECT_EQ(a.weekStartDate, kNow);
  EXPECT_EQ(a.appPath, std::nullopt);
  EXPECT_EQ(a.lastUsedAt, JsonDate::fromSeconds(10));
  const RecentAppRecord& b = list->at(1);
  EXPECT_EQ(b.usageCount, 7);
  EXPECT_EQ(b.weekStartDate, JsonDate::referenceDate());
  EXPECT_EQ(b.id(), "b");
}

TEST(RecentAppRecordTest, OneBadRecordFailsTheList) {
  // Covers a missing name, date or id, a wrong JSON type, and an object where a list is expected.
  // In the fifth text the first record is valid, yet the whole list is refused.
  const char* bad[] = {
      R"([{"bundleId":"a","lastUsedAt":1}])",
      R"([{"bundleId":"a","appName":"A"}])",
      R"([{"bundleId":1,"appName":"A","lastUsedAt":1}])",
      R"([{"bundleId":"a","appName":"A","lastUsedAt":"yesterday"}])",
      R"([{"bundleId":"ok","appName":"A","lastUsedAt":1},{"appName":"B","lastUsedAt":1}])",
      R"({"bundleId":"a"})",
  };
  for (const char* json : bad)
    EXPECT_FALSE(decode(json).has_value()) << json;
}

TEST(RecentAppRecordTest, EncodesAsHeldAndRoundTrips) {
  // Encoding does not clamp: the 0 and the -1 are written as held. The limits apply when decoding.
  RecentAppRecord record{"org.example.App", "Example", std::nullopt, kNow, 0, -1, kNow};
  const QJsonObject json = record.toJson();
  EXPECT_FALSE(json.contains("appPath"));
  EXPECT_EQ(json.value("usageCount").toInteger(), 0);
  // The record has seven fields; an absent appPath is left out, which leaves six keys.
  EXPECT_EQ(json.keys().size(), 6);
  record.appPath = QStringLiteral("/x.desktop");
  // The counts now lie within the decoder's limits; otherwise clamping would make the decoded
  // record differ.
  record.usageCount = 3;
  record.weeklyUsageCount = 1;
  const auto back = decodeRecentAppRecords(encodeRecentAppRecords({record}), kNow);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->at(0), record);
  EXPECT_EQ(qHash(back->at(0)), qHash(record));
}

} // namespace
} // namespace olvu
