/*
 * Checks two sets of rules for application records against a fixed clock. The first decides
 * whether an installed application counts as new or as updated today, and how sort options and
 * initial letters are read. The second filters recent applications into a strip: records that are
 * blank, running, hidden, nested or already represented are dropped, the newest come first and the
 * list is cut at a limit. The strip's helpers date each record in minutes before kNow, so recency
 * is exact.
 */
#include "quickpaste/data/recent_applications_strip.h"
#include "search/application_browser_records.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Days are compared in this zone. With a fixed zone and a fixed kNow the "today" rows can't change
// with the machine's zone or around midnight.
const QTimeZone kUtc = QTimeZone::utc();
const QDateTime kNow(QDate(2026, 6, 2), QTime(15, 0), Qt::UTC);
const QDateTime kToday(QDate(2026, 6, 2), QTime(9, 0), Qt::UTC);
const QDateTime kYesterday(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC);
const QDateTime kLastYear(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC);

InstalledApplicationBrowserEntry entry(std::optional<QDateTime> installed,
                                       std::optional<QDateTime> created,
                                       std::optional<QDateTime> updated) {
  InstalledApplicationBrowserEntry e;
  e.installedApp.installedAt = installed;
  e.installedApp.bundleCreatedAt = created;
  e.installedApp.updatedAt = updated;
  return e;
}

TEST(ApplicationBrowserTest, InstallAndUpdateRules) {
  // An install today wins over an update yesterday. With no install date the update date stands
  // in, and with neither there is no date at all.
  EXPECT_EQ(entry(kToday, {}, kYesterday).latestInstallOrUpdateAt(), kToday);
  EXPECT_EQ(entry({}, {}, kYesterday).latestInstallOrUpdateAt(), kYesterday);
  EXPECT_EQ(entry({}, {}, {}).latestInstallOrUpdateAt(), std::nullopt);

  // A new install needs both the install date and the bundle's creation date to be today. A bundle
  // created earlier, or with no creation date, counts as updated instead, provided it was modified
  // today. The two flags are never both true in these rows.
  const struct {
    const char* name;
    InstalledApplicationBrowserEntry e;
    bool newInstall, updated;
  } cases[] = {
      {"addedAndCreatedToday", entry(kToday, kToday, kToday), true, false},
      {"addedTodayCreatedLastYear", entry(kToday, kLastYear, kYesterday), false, false},
      {"addedTodayCreatedLastYearModifiedToday", entry(kToday, kLastYear, kToday), false, true},
      {"modifiedTodayCreatedLastMonth", entry(kYesterday, kLastYear, kToday), false, true},
      {"noCreationDate", entry(kToday, {}, kToday), false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.e.isNewInstallToday(kNow, kUtc), c.newInstall) << c.name;
    EXPECT_EQ(c.e.isUpdatedToday(kNow, kUtc), c.updated) << c.name;
  }
}

TEST(ApplicationBrowserTest, RecordsCompareByAllFieldsAndSortOptionsParseExactly) {
  InstalledApplicationRecord a{"id", "Name", "/p", {}, {}, {}, {}, "name"};
  InstalledApplicationRecord b = a;
  b.normalizedDisplayName = "other";
  EXPECT_NE(a, b);
  // The id ignores the changed field, so two versions of a record keep one identity while
  // comparing unequal.
  EXPECT_EQ(a.id(), b.id());
  EXPECT_EQ(enumFromRaw<QuickPasteApplicationSortOption>(QString("usageFrequency")),
            QuickPasteApplicationSortOption::UsageFrequency);
  // The raw text must match exactly: neither a different capital nor a leading blank is forgiven.
  EXPECT_FALSE(enumFromRaw<QuickPasteApplicationSortOption>(QString("RecentUsage")));
  EXPECT_FALSE(enumFromRaw<QuickPasteApplicationSortOption>(QString(" alphabetical")));
  // The letter comes from the Latin form: 微信 reads "wei xin" and gives W, é loses its accent and
  // gives E, and a digit falls under "#".
  EXPECT_EQ(InstalledApplicationBrowserEntry::initialLetterFor(
                PinyinToken::of(QString::fromUtf8("微信"))),
            "W");
  EXPECT_EQ(InstalledApplicationBrowserEntry::initialLetterFor(PinyinToken::of("2048")), "#");
  EXPECT_EQ(InstalledApplicationBrowserEntry::initialLetterFor(
                PinyinToken::of(QString::fromUtf8("écrit"))),
            "E");
}

namespace Strip = QuickPasteRecentApplicationsStripExperiment;

RecentAppRecord rec(QString id, QString name, std::optional<QString> path, int minutesAgo) {
  return RecentAppRecord{
      std::move(id), std::move(name), std::move(path), kNow.addSecs(-60 * minutesAgo), 1, 0, kNow};
}

QStringList ids(const QList<RecentAppRecord>& records) {
  QStringList out;
  for (const auto& r : records)
    out.append(r.bundleId);
  return out;
}

Strip::Inputs inputs() {
  Strip::Inputs in;
  in.currentBundleId = QStringLiteral("com.brinmoor.olvu");
  in.foldLocale = QStringLiteral("en_US");
  return in;
}

TEST(RecentStripTest, DisabledOrNoLimitAsksNothing) {
  int asked = 0;
  Strip::Inputs in = inputs();
  // Counts each question and answers yes, so the zero at the end shows that both early exits come
  // before any record is resolved.
  in.canResolve = [&](const RecentAppRecord&) { return ++asked, true; };
  in.isEnabled = false;
  EXPECT_TRUE(Strip::visibleRecords({rec("a", "A", {}, 1)}, in).isEmpty());
  in.isEnabled = true;
  in.limit = 0;
  EXPECT_TRUE(Strip::visibleRecords({rec("a", "A", {}, 1)}, in).isEmpty());
  EXPECT_EQ(asked, 0);
}

TEST(RecentStripTest, SelectionTable) {
  Strip::Inputs in = inputs();
  in.runningBundleIDs = {"running.id"};
  in.runningAppPaths = {"/Applications/Foo.app"};
  in.hiddenBundleIDs = {"hidden.id"};
  // Nine of the twelve fall out. The blank id, Olvu itself, the running id and the hidden id go by
  // id. The two Foo records go by path, one through the data volume prefix and one because it lies
  // inside the running bundle. Inner.APP is nested in another bundle, whatever the case of its
  // suffix. Bar Copy repeats Bar's path, and CAFE repeats Café once case and accents are folded. A
  // blank name alone doesn't exclude a record.
  const QList<RecentAppRecord> records{
      rec("  ", "Blank", {}, 1),
      rec("com.brinmoor.olvu", "Olvu", {}, 2),
      rec("running.id", "Running", {}, 3),
      rec("foo.data", "Foo", "/System/Volumes/Data/Applications/Foo.app", 4),
      rec("foo.exe", "Foo Exe", "/Applications/Foo.app/Contents/MacOS/Foo", 5),
      rec("nested", "Nested", "/Applications/Outer.app/Contents/Inner.APP", 6),
      rec("hidden.id", "Hidden", {}, 7),
      rec("bar", "Bar", "/Applications/Bar.app", 8),
      rec("bar.copy", "Bar Copy", "/Applications/Bar.app", 9),
      rec("cafe", QString::fromUtf8("Café"), {}, 10),
      rec("cafe2", "CAFE", {}, 11),
      rec("unnamed", " ", {}, 12),
  };
  EXPECT_EQ(ids(Strip::visibleRecords(records, in)), QStringList({"bar", "cafe", "unnamed"}));
}

TEST(RecentStripTest, UnresolvableRecordShadowsOlderTwins) {
  Strip::Inputs in = inputs();
  in.canResolve = [](const RecentAppRecord& r) { return r.bundleId != "gone"; };
  // The newest record can't be resolved, but it still claims its id, path and name. "other" then
  // falls by the shared path and "third" by the name, as "tool" folds to the same text as "Tool".
  const QList<RecentAppRecord> records{rec("gone", "Tool", "/opt/tool.desktop", 1),
                                       rec("gone", "Tool", {}, 2),
                                       rec("other", "Other", "/opt/tool.desktop", 3),
                                       rec("third", "tool", {}, 4), rec("fine", "Fine", {}, 5)};
  EXPECT_EQ(ids(Strip::visibleRecords(records, in)), QStringList({"fine"}));
}

TEST(RecentStripTest, TiesSortByNameNumericallyAndLimitApplies) {
  Strip::Inputs in = inputs();
  // Both were used at the same minute, so the name decides, with 2 before 10 although "1" sorts
  // before "2" as text.
  QList<RecentAppRecord> records{rec("ten", "App 10", {}, 1), rec("two", "App 2", {}, 1)};
  EXPECT_EQ(ids(Strip::visibleRecords(records, in)), QStringList({"two", "ten"}));
  records.clear();
  for (int i = 0; i < 30; ++i)
    records.append(rec(QString("id%1").arg(i), QString("N%1").arg(i), {}, i));
  // Record i was used i minutes ago, so of the thirty the twenty newest are id0 to id19.
  in.limit = 20;
  const auto shown = Strip::visibleRecords(records, in);
  ASSERT_EQ(shown.size(), 20);
  EXPECT_EQ(shown.first().bundleId, "id0");
  EXPECT_EQ(shown.last().bundleId, "id19");
}

} // namespace
} // namespace olvu
