/*
 * Exercises how scanned applications become browser rows: usage is attached, a query and switches
 * filter them, and they are sorted or reduced to the recent ones. A small library of records
 * supplies the applications and answers which are running, hidden or used, so a case needs only
 * its input and the expected ids. Sorting runs along two paths, row by row and through a prepared
 * catalog, and both must give the same order.
 */
#include "search/application_browser_rows.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace Rows = ApplicationBrowserRows;
using Entry = InstalledApplicationBrowserEntry;

// Mid-afternoon in the system's zone, so offsets of up to two hours stay on the same day. Just
// after midnight they would reach back into yesterday and change which rows count as today's.
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::systemTimeZone());

// Fills the keys derived from the name as well, so a test that changes appName afterwards must
// refresh them too. The default path lies outside /System/Applications, which keeps a record from
// counting as a system application by its path.
InstalledApplicationRecord installed(const QString& id, const QString& name,
                                     const QString& path = {}) {
  InstalledApplicationRecord record;
  record.bundleId = id;
  record.appName = name;
  record.appPath =
      path.isEmpty() ? QStringLiteral("/usr/share/applications/%1.desktop").arg(id) : path;
  record.cachedPinyinToken = PinyinToken::of(name);
  record.normalizedDisplayName = InstalledApplicationRecord::normalizedDisplayNameFor(name);
  return record;
}

// The name and path match no installed record, so a result that shows them has taken them from the
// usage and not from the scan.
RecentAppRecord usage(const QString& id, const QDateTime& lastUsed, qint64 weekly,
                      qint64 total = 1) {
  RecentAppRecord record;
  record.bundleId = id;
  record.appName = QStringLiteral("recorded name");
  record.appPath = QStringLiteral("/old/path");
  record.lastUsedAt = lastUsed;
  record.weeklyUsageCount = weekly;
  record.usageCount = total;
  record.weekStartDate = lastUsed;
  return record;
}

QStringList ids(const QList<Entry>& rows) {
  QStringList list;
  for (const Entry& row : rows)
    list << row.installedApp.bundleId;
  return list;
}

// Rows are built anew on each call, so a test can fill the fields in any order before it asks for
// them.
struct Library {
  QList<InstalledApplicationRecord> apps;
  QHash<QString, RecentAppRecord> used;
  QSet<QString> hidden;
  QSet<QString> running;

  // The two lookups read this object through its pointer, so the returned value must not be used
  // after the Library is gone.
  Rows::Sources sources() const {
    return {running,
            [this](const QString& id) -> std::optional<RecentAppRecord> {
              // No record has to differ from a record with zero counts: the recent list leaves out
              // the first and keeps the second.
              if (!used.contains(id)) return std::nullopt;
              return used.value(id);
            },
            [this](const QString& id) { return hidden.contains(id); }};
  }
  QList<Entry> rows(const QString& query = {}) const {
    return Rows::entries(apps, sources(), query);
  }
};

TEST(ApplicationBrowserRowsTest, QueryMatchesNamePinyinAndInitials) {
  Library library;
  library.apps = {installed("wechat", QStringLiteral("微信")), installed("gedit", "Text Editor"),
                  installed("cafe", QStringLiteral("Café Menu")), installed("7zip", "7-Zip")};
  // A blank query keeps the rows in scan order. 微信 reads wei xin, so the initials wx and the
  // partial wei x both find it, and cafe finds Café without the accent.
  struct Case {
    QString query;
    QStringList expected;
  } cases[] = {
      {"", {"wechat", "gedit", "cafe", "7zip"}},
      {" \n", {"wechat", "gedit", "cafe", "7zip"}},
      {"wx", {"wechat"}},
      {"wei x", {"wechat"}},
      {QStringLiteral("微"), {"wechat"}},
      {"EDIT", {"gedit"}},
      {"cafe", {"cafe"}},
      {"zzz", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ids(library.rows(c.query)), c.expected) << c.query.toStdString();
  // 7-Zip starts with a digit and goes under #, while 微信 takes its W from the pinyin.
  EXPECT_EQ(library.rows().at(3).initialLetter, QStringLiteral("#"));
  EXPECT_EQ(library.rows().at(0).initialLetter, QStringLiteral("W"));
}

TEST(ApplicationBrowserRowsTest, SwitchesHideRunningAndSystemApplications) {
  Library library;
  // Two separate signs mark a system application: Safari is known by its id, as its path is an
  // ordinary one, and the calculator by its path.
  library.apps = {installed("com.apple.Safari", "Safari"),
                  installed("calc", "Calculator", "/System/Applications/Calculator.desktop"),
                  installed("term", "Terminal"), installed("files", "Files")};
  library.running = {"term"};
  struct Case {
    bool hideRunning, hideSystem;
    QStringList expected;
  } cases[] = {
      {true, true, {"files"}},
      {false, true, {"term", "files"}},
      {true, false, {"com.apple.Safari", "calc", "files"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ids(Rows::visibleBaseEntries(library.rows(), {c.hideRunning, c.hideSystem, true})),
              c.expected);
}

// The orders, by the rows' own keys and by a catalog's keys made once: the same rows in the
// same order, ties (names equal but for case) kept in the scan's order.
TEST(ApplicationBrowserRowsTest, Orders) {
  Library library;
  // Both dates lie an hour back, so this one counts as installed today. The next was created 40
  // days ago and counts as today's through its update a minute back.
  InstalledApplicationRecord fresh = installed("fresh", "Zed");
  fresh.installedAt = kNow.addSecs(-3600);
  fresh.bundleCreatedAt = kNow.addSecs(-3600);
  InstalledApplicationRecord updated = installed("updated", QStringLiteral("Éclair"));
  updated.bundleCreatedAt = kNow.addDays(-40);
  updated.updatedAt = kNow.addSecs(-60);
  library.apps = {installed("app10", "App 10"),
                  installed("app2", "App 2"),
                  fresh,
                  installed("busy", "Busy"),
                  installed("steady", "Steady"),
                  installed("files2", "files"),
                  installed("files1", "Files"),
                  installed("wechat", QStringLiteral("微信")),
                  updated};
  // busy has the largest total, 10, but the smallest weekly count, 2 against 5, so the frequency
  // order shows that the week decides. steady and wechat tie on time and week, and steady comes
  // first wherever both appear.
  library.used = {{"busy", usage("busy", kNow.addSecs(-60), 2, 10)},
                  {"steady", usage("steady", kNow.addSecs(-7200), 5, 6)},
                  {"wechat", usage("wechat", kNow.addSecs(-7200), 5, 1)}};
  library.running = {"busy"};
  using O = QuickPasteApplicationSortOption;
  // Numbers in names compare by value, so App 2 precedes App 10, and Éclair sorts as an E, between
  // Busy and files. With showToday on, today's updated and new rows lead the recent order, the one
  // from a minute ago before the one from an hour ago. In the other two orders they keep their
  // normal places even with the switch on.
  struct Case {
    O order;
    bool showToday;
    bool hideRunning;
    QString query;
    QStringList expected;
  } cases[] = {
      {O::RecentUsage,
       true,
       false,
       {},
       {"updated", "fresh", "busy", "steady", "wechat", "app2", "app10", "files2", "files1"}},
      {O::RecentUsage,
       false,
       false,
       {},
       {"busy", "steady", "wechat", "app2", "app10", "updated", "files2", "files1", "fresh"}},
      {O::UsageFrequency,
       true,
       false,
       {},
       {"steady", "wechat", "busy", "app2", "app10", "updated", "files2", "files1", "fresh"}},
      {O::Alphabetical,
       true,
       false,
       {},
       {"app2", "app10", "busy", "updated", "files2", "files1", "steady", "wechat", "fresh"}},
      {O::Alphabetical,
       true,
       true,
       {},
       {"app2", "app10", "updated", "files2", "files1", "steady", "wechat", "fresh"}},
      {O::RecentUsage,
       true,
       false,
       "e",
       {"updated", "fresh", "steady", "wechat", "files2", "files1"}},
      {O::UsageFrequency, true, false, "wx", {"wechat"}},
  };
  // One catalog serves every case, so it must hold nothing that depends on the query, the switches
  // or the order; usage and running state come in with the sources of each call.
  const Rows::Catalog catalog(library.apps);
  for (const Case& c : cases) {
    const Rows::Switches switches{c.hideRunning, false, c.showToday};
    const QString label = QStringLiteral("%1 today=%2 hideRunning=%3 query=%4")
                              .arg(int(c.order))
                              .arg(c.showToday)
                              .arg(c.hideRunning)
                              .arg(c.query);
    // The query e also shows that usage text is not searched: the recorded name of busy has an e
    // in it, and the row is still left out.
    EXPECT_EQ(ids(Rows::sorted(Rows::visibleBaseEntries(library.rows(c.query), switches), c.order,
                               switches, kNow)),
              c.expected)
        << label.toStdString();
    EXPECT_EQ(ids(Rows::visibleApplications(catalog, library.sources(), c.query, switches, c.order,
                                            kNow)),
              c.expected)
        << "catalog " << label.toStdString();
  }
}

TEST(ApplicationBrowserRowsTest, RecentAppsLeaveOutRunningHiddenAndUnused) {
  Library library;
  library.apps = {installed("run", "Running"), installed("hid", "Hidden"),
                  installed("old", "Old"),     installed("new", "New"),
                  installed("never", "Never"), installed("com.apple.Notes", "Notes")};
  library.running = {"run"};
  library.hidden = {"hid"};
  for (const char* id : {"run", "hid", "com.apple.Notes"})
    library.used.insert(id, usage(id, kNow.addSecs(-10), 1));
  // Last used three days ago and with both counts at 0, this record still earns a place in the
  // list, and its count is reported as 1.
  library.used.insert("old", usage("old", kNow.addDays(-3), 0, 0));
  library.used.insert("new", usage("new", kNow.addSecs(-100), 4, 9));

  // Hiding running applications is switched off here, yet run is left out: the recent list drops
  // running ones regardless. Notes is missing only because system applications are hidden.
  const QList<RecentAppRecord> recent =
      Rows::recentApps(library.rows(), library.sources(), {false, true, true}, kNow);
  ASSERT_EQ(recent.size(), 2);
  EXPECT_EQ(recent[0].bundleId, "new");
  // Name and path come from the scan, the count from the usage total: 9, not the weekly 4.
  EXPECT_EQ(recent[0].appName, "New");
  EXPECT_EQ(recent[0].appPath, library.apps[3].appPath);
  EXPECT_EQ(recent[0].usageCount, 9);
  EXPECT_EQ(recent[1].bundleId, "old");
  EXPECT_EQ(recent[1].usageCount, 1);
  // The hidden application keeps its usage in the rows all the same.
  EXPECT_TRUE(library.rows().at(1).usageRecord.has_value());
  // With system applications shown, Notes joins the two others, while run and hid stay out.
  EXPECT_EQ(Rows::recentApps(library.rows(), library.sources(), {false, false, true}, kNow).size(),
            3);
}

} // namespace
} // namespace olvu
