/*
 * Exercises the rules for recent application records as plain functions that take the time, Olvu's
 * own id and the collation as arguments, so results do not depend on the machine. Stored data is
 * decoded, its records clamped, duplicates merged, and the result sorted and limited; an id found
 * in both lists stays only in the hidden one. A use takes another path: a record is built from the
 * running application and merged with the stored one, with an increment of 1 for a use and 0 for a
 * launch.
 */
#include "search/recent_app_rules.h"

#include "foundation/json_date.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace olvu {
// Named after the file: a unity batch puts these tests beside others with helpers of the
// same names (kNow, rec, ids).
namespace recent_app_rules_test {
namespace {

using namespace RecentAppRules;

// Noon on the day that at() uses by default, so at(10) lies in the past and at(15) in the future.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
const QString kOwn = QStringLiteral("com.brinmoor.olvu");
const QString kCollation = QStringLiteral("en_US");

QDateTime at(int hour, int minute = 0, int day = 10) {
  return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::UTC);
}

// Without a week start the record's week begins at its last use, which is already valid and
// survives clamping.
RecentAppRecord rec(const QString& id, const QString& name, const QDateTime& lastUsed,
                    qint64 usage = 1, qint64 weekly = 0, std::optional<QDateTime> weekStart = {},
                    std::optional<QString> path = {}) {
  RecentAppRecord r;
  r.bundleId = id;
  r.appName = name;
  r.appPath = std::move(path);
  r.lastUsedAt = lastUsed;
  r.usageCount = usage;
  r.weeklyUsageCount = weekly;
  r.weekStartDate = weekStart.value_or(lastUsed);
  return r;
}

QStringList ids(const QList<RecentAppRecord>& records) {
  QStringList result;
  for (const auto& r : records)
    result.append(r.bundleId);
  return result;
}

// Without a limit all records are kept, which lets most tests look at merging and order alone.
QList<RecentAppRecord> sanitize(const QList<RecentAppRecord>& records,
                                std::optional<qsizetype> limit = std::nullopt) {
  return sanitizeStoredAppRecords(records, limit, kNow, kOwn, kCollation);
}

// ---- normalising ----

struct NormalizeCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  RecentAppRecord input;
  QDateTime lastUsedAt;
  QDateTime weekStartDate;
  qint64 usage;
  qint64 weekly;
};

class NormalizeTest : public ::testing::TestWithParam<NormalizeCase> {};

// The id, name and path must come through untouched, as clamping concerns only dates and counts.
TEST_P(NormalizeTest, ClampsOneRecord) {
  const NormalizeCase& c = GetParam();
  const RecentAppRecord out = normalizedRecentAppRecord(c.input, kNow);
  EXPECT_EQ(out.lastUsedAt, c.lastUsedAt);
  EXPECT_EQ(out.weekStartDate, c.weekStartDate);
  EXPECT_EQ(out.usageCount, c.usage);
  EXPECT_EQ(out.weeklyUsageCount, c.weekly);
  EXPECT_EQ(out.bundleId, c.input.bundleId);
  EXPECT_EQ(out.appName, c.input.appName);
  EXPECT_EQ(out.appPath, c.input.appPath);
}

// The last use is clamped to now first and the week start then to the last use. In
// future_last_use, 15:00 becomes 12:00 and the week start of 14:00 follows it to 12:00. Usage is
// at least 1 and the weekly count at least 0, so -4 and -2 become 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeTest,
    ::testing::Values(
        NormalizeCase{"unchanged", rec("a", "A", at(10), 3, 2, at(9)), at(10), at(9), 3, 2},
        NormalizeCase{"future_last_use", rec("a", "A", at(15), 3, 2, at(14)), kNow, kNow, 3, 2},
        NormalizeCase{"week_start_after_use", rec("a", "A", at(10), 3, 2, at(11)), at(10), at(10),
                      3, 2},
        NormalizeCase{"zero_usage", rec("a", "A", at(10), 0, 0), at(10), at(10), 1, 0},
        NormalizeCase{"negative_counts", rec("a", "A", at(10), -4, -2), at(10), at(10), 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- sanitising ----

TEST(RecentAppSanitizeTest, MergesDuplicatesAsTheSpecExampleSays) {
  // The record used at 12:00 is the newer one and supplies the dates and its weekly count of 2,
  // although the older has 7. Usage is the larger of 5 and 3, not their sum, and the name is the
  // first that is not empty.
  const auto out = sanitize({rec("com.notes", "", at(10), 5, 7, at(9)),
                             rec("com.notes", "Notes", at(12), 3, 2, at(11, 30))});
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out[0].lastUsedAt, at(12));
  EXPECT_EQ(out[0].weeklyUsageCount, 2);
  EXPECT_EQ(out[0].weekStartDate, at(11, 30));
  EXPECT_EQ(out[0].usageCount, 5);
  EXPECT_EQ(out[0].appName, QStringLiteral("Notes"));
}

TEST(RecentAppSanitizeTest, FirstNameAndPathWinLastUsedGivesDates) {
  // Name, path, and dates come from different rules: the first name that is not empty, the first
  // path present, and the dates and weekly count of the 11:00 record. The largest usage, 9,
  // happens to be in that record too.
  const auto out = sanitize({rec("x", "First", at(8), 1, 1, at(8)),
                             rec("x", "Second", at(11), 9, 4, at(10), QStringLiteral("/b")),
                             rec("x", "", at(9), 2, 3, at(9), QStringLiteral("/c"))});
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out[0].appName, QStringLiteral("First"));
  EXPECT_EQ(out[0].appPath, QStringLiteral("/b"));
  EXPECT_EQ(out[0].usageCount, 9);
  EXPECT_EQ(out[0].lastUsedAt, at(11));
  EXPECT_EQ(out[0].weeklyUsageCount, 4);
}

TEST(RecentAppSanitizeTest, OnEqualDatesTheEarlierRecordIsNewer) {
  const auto out =
      sanitize({rec("x", "A", at(10), 1, 6, at(9)), rec("x", "B", at(10), 2, 1, at(7))});
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out[0].weeklyUsageCount, 6);
  EXPECT_EQ(out[0].weekStartDate, at(9));
  EXPECT_EQ(out[0].usageCount, 2);
}

TEST(RecentAppSanitizeTest, DropsEmptyIdsAndOwnId) {
  EXPECT_EQ(
      ids(sanitize({rec("", "Nothing", at(10)), rec(kOwn, "Olvu", at(11)), rec("a", "A", at(9))})),
      QStringList{"a"});
  // Without an own id nothing is dropped for being Olvu's.
  EXPECT_EQ(ids(sanitizeStoredAppRecords({rec(kOwn, "Olvu", at(11))}, std::nullopt, kNow, {},
                                         kCollation)),
            QStringList{kOwn});
}

TEST(RecentAppSanitizeTest, SortsNewestFirstThenByNameInFileManagerOrder) {
  // The 11:00 record leads and the 8:00 one ends the list. The two from 10:00 tie and are ordered
  // by name, where 2 counts as less than 10.
  const auto out = sanitize({rec("c", "App 10", at(10)), rec("d", "Old", at(8)),
                             rec("b", "App 2", at(10)), rec("a", "New", at(11))});
  EXPECT_EQ(ids(out), (QStringList{"a", "b", "c", "d"}));
}

TEST(RecentAppSanitizeTest, LimitKeepsTheMostRecent) {
  QList<RecentAppRecord> records;
  // One minute lies between neighbours, so app30 is the newest and app0 the one record that falls
  // outside the limit of 30.
  for (int i = 0; i < 31; ++i) {
    records.append(rec(QStringLiteral("app%1").arg(i), QStringLiteral("App %1").arg(i), at(0, i)));
  }
  const auto limited = sanitize(records, kMaxRecentAppsCount);
  ASSERT_EQ(limited.size(), 30);
  EXPECT_EQ(limited.front().bundleId, QStringLiteral("app30"));
  EXPECT_EQ(limited.back().bundleId, QStringLiteral("app1"));
  // The same records without a limit show that the cut above came from the limit and not from
  // merging.
  EXPECT_EQ(sanitize(records).size(), 31);
}

// ---- the settings row ----

QByteArray json(const QList<RecentAppRecord>& records) {
  return encodeRecentAppRecords(records);
}

TEST(RecentAppStoredCollectionsTest, AnIdInBothListsStaysHidden) {
  // The hidden record of b is older than the recent one and still wins, so the dates play no part
  // in the choice.
  const auto stored = decodeStoredCollections(json({rec("a", "A", at(10)), rec("b", "B", at(9))}),
                                              json({rec("b", "B", at(8))}), kNow, kOwn, kCollation);
  EXPECT_EQ(ids(stored.recentApps), QStringList{"a"});
  EXPECT_EQ(ids(stored.hiddenRecentApps), QStringList{"b"});
}

TEST(RecentAppStoredCollectionsTest, AbsentOrUndecodableDataReadsEmpty) {
  // A missing value and an empty byte array are both accepted and give empty lists.
  const auto absent = decodeStoredCollections(std::nullopt, QByteArray(), kNow, kOwn, kCollation);
  EXPECT_TRUE(absent.recentApps.isEmpty());
  EXPECT_TRUE(absent.hiddenRecentApps.isEmpty());

  // One element without "lastUsedAt" fails the whole array.
  QJsonObject good = rec("a", "A", at(10)).toJson();
  // Built from valid records, so the missing key is the only thing wrong with the array.
  QJsonObject bad = rec("b", "B", at(10)).toJson();
  bad.remove(QStringLiteral("lastUsedAt"));
  const QByteArray mixed = QJsonDocument(QJsonArray{good, bad}).toJson();
  const auto broken =
      decodeStoredCollections(mixed, QByteArray("{not json"), kNow, kOwn, kCollation);
  // The valid record a is lost together with b, as the array is decoded as a whole or not at all.
  EXPECT_TRUE(broken.recentApps.isEmpty());
  EXPECT_TRUE(broken.hiddenRecentApps.isEmpty());
}

TEST(RecentAppStoredCollectionsTest, LoadClampsStoredValues) {
  // The last use is six hours ahead of now and both counts are below their minimum, so loading has
  // to correct all of them.
  QJsonObject future = rec("a", "A", at(18), 0, -3, at(17)).toJson();
  const auto stored = decodeStoredCollections(QJsonDocument(QJsonArray{future}).toJson(),
                                              std::nullopt, kNow, kOwn, kCollation);
  ASSERT_EQ(stored.recentApps.size(), 1);
  EXPECT_EQ(stored.recentApps[0].lastUsedAt, kNow);
  // Only an upper bound is checked here; the exact week start is covered by the normalising table.
  EXPECT_LE(stored.recentApps[0].weekStartDate, kNow);
  EXPECT_EQ(stored.recentApps[0].usageCount, 1);
  EXPECT_EQ(stored.recentApps[0].weeklyUsageCount, 0);
}

TEST(RecentAppStoredCollectionsTest, HiddenListHasNoLimit) {
  QList<RecentAppRecord> records;
  for (int i = 0; i < 31; ++i)
    records.append(rec(QStringLiteral("h%1").arg(i), "H", at(0, i)));
  // The same 31 ids go into both lists. All of them stay hidden, one more than the recent limit,
  // and the recent list therefore ends up empty.
  const auto stored = decodeStoredCollections(json(records), json(records), kNow, kOwn, kCollation);
  EXPECT_EQ(stored.hiddenRecentApps.size(), 31);
  EXPECT_TRUE(stored.recentApps.isEmpty());
}

TEST(RecentAppStoredCollectionsTest, EncodingEmptyListsAsTheRowExpects) {
  AppSettings row;
  // Set beforehand so the test sees that encoding clears an old hidden value instead of leaving it
  // in place.
  row.hiddenRecentAppsData = QByteArray("[]");
  encodeStoredCollections({}, {}, row);
  ASSERT_TRUE(row.recentAppsData.has_value());
  EXPECT_EQ(QJsonDocument::fromJson(*row.recentAppsData).array().size(), 0);
  EXPECT_TRUE(QJsonDocument::fromJson(*row.recentAppsData).isArray());
  EXPECT_FALSE(row.hiddenRecentAppsData.has_value());

  // These records already obey the clamping rules, so they have to come back exactly equal.
  encodeStoredCollections({rec("a", "A", at(10))}, {rec("b", "B", at(9))}, row);
  const auto stored =
      decodeStoredCollections(row.recentAppsData, row.hiddenRecentAppsData, kNow, kOwn, kCollation);
  EXPECT_EQ(stored.recentApps, QList<RecentAppRecord>{rec("a", "A", at(10))});
  EXPECT_EQ(stored.hiddenRecentApps, QList<RecentAppRecord>{rec("b", "B", at(9))});
}

// ---- merging a use or a launch ----

struct MergeCase {
  const char* name;
  RecentAppRecord incoming;
  std::optional<RecentAppRecord> stored;
  // 1 for a use and 0 for a launch; it is added to the total and to the weekly count alike.
  qint64 increment;
  QDateTime now;
  // expected
  QString appName;
  std::optional<QString> appPath;
  QDateTime lastUsedAt;
  qint64 usage;
  qint64 weekly;
  QDateTime weekStart;
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

// The id is expected from the incoming record, since the stored one may be absent.
TEST_P(MergeTest, MergesOneUse) {
  const MergeCase& c = GetParam();
  const RecentAppRecord out = mergedRecentAppRecord(c.incoming, c.stored, c.increment, c.now);
  EXPECT_EQ(out.bundleId, c.incoming.bundleId);
  EXPECT_EQ(out.appName, c.appName);
  EXPECT_EQ(out.appPath, c.appPath);
  EXPECT_EQ(out.lastUsedAt, c.lastUsedAt);
  EXPECT_EQ(out.usageCount, c.usage);
  EXPECT_EQ(out.weeklyUsageCount, c.weekly);
  EXPECT_EQ(out.weekStartDate, c.weekStart);
}

// The first day of the month leaves room to add a week or more, and each case passes its own now,
// so kNow plays no part in this table.
const QDateTime kDay1 = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
const QString kPath = QStringLiteral("/usr/share/applications/x.desktop");

// An incoming use as recording builds it: usage the stored count, weekly 1, week start now.
RecentAppRecord use(const QDateTime& when, qint64 storedUsage = 1, const QString& name = "X",
                    std::optional<QString> path = kPath) {
  return rec("x", name, when, storedUsage, 1, when, std::move(path));
}

// Usage is the larger of both counts plus the increment: larger_stored_count gives 9 + 1 = 10. The
// weekly count adds the increment to the stored one while the week lasts, so same_week gives 3 + 1
// = 4. From exactly 604'800 seconds after the week start, the count begins again from the
// increment and the week starts at the use: 1 for new_week, 0 for launch_opening_new_week.
INSTANTIATE_TEST_SUITE_P(
    Table, MergeTest,
    ::testing::Values(
        // The first activation of an unknown application stores usage 2 and weekly 1.
        MergeCase{"first_use", use(kDay1), std::nullopt, 1, kDay1, "X", kPath, kDay1, 2, 1, kDay1},
        MergeCase{"same_week", use(kDay1.addSecs(3600), 4), rec("x", "X", kDay1, 4, 3, kDay1), 1,
                  kDay1.addSecs(3600), "X", kPath, kDay1.addSecs(3600), 5, 4, kDay1},
        MergeCase{"last_second_of_week", use(kDay1.addSecs(604'799), 4),
                  rec("x", "X", kDay1, 4, 3, kDay1), 1, kDay1.addSecs(604'799), "X", kPath,
                  kDay1.addSecs(604'799), 5, 4, kDay1},
        MergeCase{"new_week", use(kDay1.addSecs(604'800), 4), rec("x", "X", kDay1, 4, 3, kDay1), 1,
                  kDay1.addSecs(604'800), "X", kPath, kDay1.addSecs(604'800), 5, 1,
                  kDay1.addSecs(604'800)},
        // A launch adds no count; a launch of a new application: usage 1, weekly 0.
        MergeCase{"first_launch", use(kDay1), std::nullopt, 0, kDay1, "X", kPath, kDay1, 1, 0,
                  kDay1},
        MergeCase{"launch_keeps_counts", use(kDay1.addSecs(60), 7, "Renamed"),
                  rec("x", "X", kDay1, 7, 3, kDay1), 0, kDay1.addSecs(60), "Renamed", kPath,
                  kDay1.addSecs(60), 7, 3, kDay1},
        MergeCase{"launch_opening_new_week", use(kDay1.addDays(8), 7),
                  rec("x", "X", kDay1, 7, 3, kDay1), 0, kDay1.addDays(8), "X", kPath,
                  kDay1.addDays(8), 7, 0, kDay1.addDays(8)},
        // Name and path fall back to the stored record; the stored name even when empty.
        MergeCase{"stored_name_and_path", use(kDay1.addSecs(60), 2, "", std::nullopt),
                  rec("x", "Stored", kDay1, 2, 1, kDay1, QStringLiteral("/old")), 1,
                  kDay1.addSecs(60), "Stored", QStringLiteral("/old"), kDay1.addSecs(60), 3, 2,
                  kDay1},
        MergeCase{"empty_stored_name", use(kDay1.addSecs(60), 2, "", std::nullopt),
                  rec("x", "", kDay1, 2, 1, kDay1), 1, kDay1.addSecs(60), "", std::nullopt,
                  kDay1.addSecs(60), 3, 2, kDay1},
        MergeCase{"no_name_anywhere", use(kDay1, 1, "", std::nullopt), std::nullopt, 1, kDay1, "x",
                  std::nullopt, kDay1, 2, 1, kDay1},
        // A stored last use later than the incoming one stays.
        MergeCase{"stored_later", use(kDay1, 2), rec("x", "X", kDay1.addSecs(300), 2, 1, kDay1), 1,
                  kDay1.addSecs(600), "X", kPath, kDay1.addSecs(300), 3, 2, kDay1},
        // The incoming use is pulled back to now before merging.
        MergeCase{"future_use", use(kDay1.addSecs(3600)), std::nullopt, 1, kDay1, "X", kPath, kDay1,
                  2, 1, kDay1},
        // Usage takes the larger count.
        MergeCase{"larger_stored_count", use(kDay1.addSecs(60), 1),
                  rec("x", "X", kDay1, 9, 1, kDay1), 1, kDay1.addSecs(60), "X", kPath,
                  kDay1.addSecs(60), 10, 2, kDay1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- records of running applications ----

RunningApplication running(const QString& id, const QString& name, const QString& desktopFile) {
  RunningApplication app;
  app.identity.bundleId = id;
  app.identity.name = name;
  app.identity.desktopFilePath = desktopFile;
  app.processId = 42;
  return app;
}

TEST(RecentAppRunningRecordTest, ExternalApplicationsOnly) {
  // An application counts as external if it has an id and that id is not Olvu's own.
  EXPECT_TRUE(isRegularExternalApplication(running("org.gnome.gedit", "Gedit", ""), kOwn));
  EXPECT_FALSE(isRegularExternalApplication(running("", "Nameless", ""), kOwn));
  EXPECT_FALSE(isRegularExternalApplication(running(kOwn, "Olvu", ""), kOwn));
  // With an empty own id there is nothing to exclude, so even Olvu's id passes.
  EXPECT_TRUE(isRegularExternalApplication(running(kOwn, "Olvu", ""), QString()));
}

TEST(RecentAppRunningRecordTest, HiddenRecordFallsBackToTheStoredOne) {
  const auto stored = rec("x", "Stored", at(9), 6, 2, at(9), QStringLiteral("/stored.desktop"));
  // The running application has neither name nor file, so both come from the stored record, as
  // does the usage of 6. No use is added here, and the weekly count is 1 rather than the stored 2.
  const auto fresh = recentAppRecord(running("x", "", ""), at(11), kNow, stored, kOwn);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->appName, QStringLiteral("Stored"));
  EXPECT_EQ(fresh->appPath, QStringLiteral("/stored.desktop"));
  EXPECT_EQ(fresh->usageCount, 6);
  EXPECT_EQ(fresh->weeklyUsageCount, 1);
  EXPECT_EQ(fresh->lastUsedAt, at(11));
  // The week starts at now, 12:00, although the last use given is 11:00.
  EXPECT_EQ(fresh->weekStartDate, kNow);

  // With no stored record either, the id serves as the name, the path stays absent and usage
  // starts at 1.
  const auto unknown = recentAppRecord(running("y", "", ""), at(11), kNow, std::nullopt, kOwn);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->appName, QStringLiteral("y"));
  EXPECT_FALSE(unknown->appPath);
  EXPECT_EQ(unknown->usageCount, 1);
  // Olvu's own id gives no record at all, so callers have to handle an empty result.
  EXPECT_FALSE(recentAppRecord(running(kOwn, "Olvu", ""), at(11), kNow, std::nullopt, kOwn));
}

TEST(RecentAppRunningRecordTest, IncomingUseDoesNotTakeTheStoredNameOrPath) {
  const auto stored = rec("x", "Stored", at(9), 6, 2, at(9), QStringLiteral("/stored.desktop"));
  // Only the usage is taken from the stored record. The id stands in for the missing name, and the
  // path stays absent so that merging can fall back to the stored path.
  const auto incoming = incomingUseRecord(running("x", "", ""), at(11), kNow, stored);
  EXPECT_EQ(incoming.appName, QStringLiteral("x"));
  EXPECT_FALSE(incoming.appPath);
  // Carries the stored 6 unchanged, because merging adds the increment and counting it here as
  // well would count the use twice.
  EXPECT_EQ(incoming.usageCount, 6);
  EXPECT_EQ(incoming.weeklyUsageCount, 1);

  // A running application that reports a name and a desktop file has both taken over as they are,
  // and without a stored record usage starts at 1.
  const auto withFile = incomingUseRecord(
      running("x", "Gedit", "/usr/share/applications/x.desktop"), at(11), kNow, std::nullopt);
  EXPECT_EQ(withFile.appName, QStringLiteral("Gedit"));
  EXPECT_EQ(withFile.appPath, QStringLiteral("/usr/share/applications/x.desktop"));
  EXPECT_EQ(withFile.usageCount, 1);
}

} // namespace
} // namespace recent_app_rules_test
} // namespace olvu
