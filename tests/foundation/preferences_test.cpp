/*
 * Checks a key-value store kept as one JSON file per domain. set() changes the memory that readers
 * see at once, while a background writer brings the file up to date; flush() or the end of the
 * object waits for it. Tests of what lasts therefore flush or end one object before a second one
 * on the same domain reads the file. makePrivate() gives a test a domain of its own that takes its
 * file with it.
 */
#include "foundation/preferences.h"

#include "foundation/json_date.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace olvu {
namespace {

TEST(PreferencesTest, TypedValuesRoundTripThroughTheFile) {
  test::TempDir dir;
  const QDateTime when = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::UTC);
  // The length is given because the data starts with a zero byte, where a constructor that looks
  // for a terminator would stop and leave an empty array.
  const QByteArray bytes("\x00\x01\xff bytes", 9);
  {
    Preferences prefs(QStringLiteral("com.example.a"), dir.path());
    prefs.set("olvu.text", "你好");
    // A double would round this to 9007199254740992, so the exact value returns only if integers
    // stay integers all the way through the JSON text.
    prefs.set("olvu.integer", qint64(9007199254740993)); // beyond 2^53
    prefs.set("olvu.double", 0.25);
    prefs.set("olvu.bool", true);
    prefs.set("olvu.date", when);
    prefs.set("olvu.data", bytes);
    prefs.set("olvu.list", QStringList{"a", "", "c"});
  }
  // The first object is gone by now, so these values come from what it wrote. The date must keep
  // its 250 milliseconds, and the empty middle entry of the list must not be dropped.
  Preferences reread(QStringLiteral("com.example.a"), dir.path());
  EXPECT_EQ(reread.string("olvu.text"), QStringLiteral("你好"));
  EXPECT_EQ(reread.integer("olvu.integer"), qint64(9007199254740993));
  EXPECT_EQ(reread.realNumber("olvu.double"), 0.25);
  EXPECT_EQ(reread.boolean("olvu.bool"), true);
  EXPECT_EQ(reread.date("olvu.date"), when);
  EXPECT_EQ(reread.data("olvu.data"), bytes);
  EXPECT_EQ(reread.stringList("olvu.list"), (QStringList{"a", "", "c"}));
}

TEST(PreferencesTest, MissingKeysAndOtherKindsGiveNoValue) {
  auto prefs = Preferences::makePrivate();
  prefs->set("olvu.list", QStringList{"x"});
  prefs->set("olvu.text", "plain");
  EXPECT_FALSE(prefs->contains("olvu.missing"));
  EXPECT_EQ(prefs->string("olvu.missing"), std::nullopt);
  EXPECT_EQ(prefs->integer("olvu.missing"), std::nullopt);
  EXPECT_EQ(prefs->boolean("olvu.missing"), std::nullopt);
  // The key exists here but holds plain text, so a typed read must give no value instead of a
  // default such as an empty date, empty bytes or 0.
  EXPECT_EQ(prefs->date("olvu.text"), std::nullopt);
  EXPECT_EQ(prefs->data("olvu.text"), std::nullopt);
  EXPECT_EQ(prefs->string("olvu.list"), std::nullopt);
  EXPECT_EQ(prefs->integer("olvu.text"), std::nullopt);
  EXPECT_EQ(prefs->stringList("olvu.text"), std::nullopt);
}

TEST(PreferencesTest, NumbersBooleansAndNumericTextsConvert) {
  struct Case {
    QJsonValue stored;
    std::optional<qint64> integer;
    std::optional<bool> boolean;
  };
  // The fraction is cut off, not rounded: 2.9 reads as 2. Numeric text counts as a number for both
  // reads, so "42" is 42 and true, whereas "YES" and "no" are words for a boolean and have no
  // integer value.
  const Case cases[] = {
      {QJsonValue(true), 1, true},
      {QJsonValue(false), 0, false},
      {QJsonValue(2.9), 2, true},
      {QJsonValue(0), 0, false},
      {QJsonValue("42"), 42, true},
      {QJsonValue("YES"), std::nullopt, true},
      {QJsonValue("no"), std::nullopt, false},
      {QJsonValue("abc"), std::nullopt, std::nullopt},
  };
  auto prefs = Preferences::makePrivate();
  for (const Case& c : cases) {
    prefs->setValue("olvu.k", c.stored);
    EXPECT_EQ(prefs->integer("olvu.k"), c.integer)
        << QJsonDocument(QJsonArray{c.stored}).toJson().constData();
    EXPECT_EQ(prefs->boolean("olvu.k"), c.boolean)
        << QJsonDocument(QJsonArray{c.stored}).toJson().constData();
  }
}

TEST(PreferencesTest, RewriteIsAtomicAndPrivate) {
  test::TempDir dir;
  Preferences prefs(QStringLiteral("com.example.b"), dir.path());
  prefs.set("olvu.first", "1");
  prefs.set("olvu.second", "2");
  prefs.flush();
  // Only the domain file is left behind (no temporary files), readable by the owner only.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"com.example.b.json"});
  QFile file(prefs.filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
  EXPECT_EQ(object.value("olvu.first").toString(), "1");
  EXPECT_EQ(object.value("olvu.second").toString(), "2");
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(PreferencesTest, CorruptFileReadsAsEmptyAndIsReplacedOnWrite) {
  test::TempDir dir;
  dir.write("com.example.c.json", "{not json");
  Preferences prefs(QStringLiteral("com.example.c"), dir.path());
  EXPECT_TRUE(prefs.keys().isEmpty());
  EXPECT_TRUE(prefs.set("olvu.k", 3));
  prefs.flush();
  Preferences reread(QStringLiteral("com.example.c"), dir.path());
  EXPECT_EQ(reread.integer("olvu.k"), 3);
}

TEST(PreferencesTest, ChangesMadeDuringWritesAllReachTheFile) {
  test::TempDir dir;
  {
    Preferences prefs(QStringLiteral("com.example.d"), dir.path());
    for (int n = 0; n < 300; ++n) {
      prefs.set("olvu.counter", n);
      prefs.set(QStringLiteral("olvu.key%1").arg(n % 7), n);
    }
    prefs.remove("olvu.key0");
    EXPECT_EQ(prefs.integer("olvu.counter"), 299); // readers never wait for the file
  }                                                // the writer finishes before the object goes
  Preferences reread(QStringLiteral("com.example.d"), dir.path());
  EXPECT_EQ(reread.integer("olvu.counter"), 299);
  // key6 gets the values of n with n % 7 == 6; the last below 300 is 41 * 7 + 6 = 293. key0 was
  // last set at 294 and then removed.
  EXPECT_EQ(reread.integer("olvu.key6"), 293);
  EXPECT_FALSE(reread.contains("olvu.key0"));
}

TEST(PreferencesTest, ChangesFromSeveralThreadsReachTheFileAndEraseOutlastsThem) {
  test::TempDir dir;
  {
    Preferences prefs(QStringLiteral("com.example.t"), dir.path());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&prefs, t] {
        // Each thread has a key of its own, so whatever the interleaving the last value under it
        // must be 199.
        for (int n = 0; n < 200; ++n)
          prefs.set(QStringLiteral("olvu.thread%1").arg(t), n);
      });
    for (std::thread& thread : threads)
      thread.join();
    prefs.flush();
    Preferences reread(QStringLiteral("com.example.t"), dir.path());
    for (int t = 0; t < 4; ++t)
      EXPECT_EQ(reread.integer(QStringLiteral("olvu.thread%1").arg(t)), 199) << t;

    prefs.set("olvu.late", 1);
    prefs.erasePersistentDomain(); // a write still queued must not bring the file back
    prefs.set("olvu.later", 2);
  }
  // Checked after the object has gone, when its writer has finished: neither the queued write nor
  // the set() after the erase may have recreated the file.
  EXPECT_FALSE(QFileInfo::exists(dir.file("com.example.t.json")));
}

TEST(PreferencesTest, PrivateDomainIsSeparateAndRemovedWithIt) {
  QString path;
  {
    auto a = Preferences::makePrivate();
    auto b = Preferences::makePrivate();
    a->set("olvu.k", "a");
    EXPECT_FALSE(b->contains("olvu.k"));
    EXPECT_NE(a->domain(), Preferences::standard().domain());
    // The flush makes sure the file exists first; otherwise its absence after the scope would
    // prove nothing. The path is copied because the object is gone by then.
    path = a->filePath();
    a->flush();
    EXPECT_TRUE(QFileInfo::exists(path));
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(PreferencesTest, RemoveAndResetDomain) {
  auto prefs = Preferences::makePrivate();
  prefs->set("olvu.a", 1);
  prefs->set("olvu.b", 2);
  prefs->remove("olvu.a");
  EXPECT_EQ(prefs->keys(), QStringList{"olvu.b"});
  prefs->resetDomain();
  EXPECT_TRUE(prefs->keys().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(prefs->filePath()));
  Preferences reread(prefs->domain());
  EXPECT_TRUE(reread.keys().isEmpty());
}

} // namespace
} // namespace olvu
