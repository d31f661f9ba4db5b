/*
 * Drives the recent and hidden application lists against a real settings row, with a manual clock
 * and a fake workspace of running applications. Lists are loaded from the row, changed by recorded
 * uses, launches, moves between the lists or removals, and saved back. The tests count saves and
 * change signals as well as list contents, because a call that changes nothing must neither write
 * nor notify. Several tests load a second object from the same row to see what was really stored.
 * The clock has to be advanced between uses wherever the order of the list matters.
 */
#include "search/recent_app_collections.h"

#include "search/application_icon_cache.h"
#include "search/search_store_fixture.h"
#include "settings/settings_access.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runningApp;

QStringList ids(const QList<RecentAppRecord>& records) {
  QStringList result;
  for (const auto& r : records)
    result.append(r.bundleId);
  return result;
}

// The week starts at the last use, so the record already obeys the rule that a week does not start
// after it, and loading leaves its dates alone unless they lie in the future.
RecentAppRecord rec(const QString& id, const QString& name, const QDateTime& lastUsed,
                    qint64 usage = 1, qint64 weekly = 0) {
  RecentAppRecord r;
  r.bundleId = id;
  r.appName = name;
  r.lastUsedAt = lastUsed;
  r.usageCount = usage;
  r.weeklyUsageCount = weekly;
  r.weekStartDate = lastUsed;
  return r;
}

class RecentAppCollectionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running with a null context.
    ASSERT_NE(store.context, nullptr);
    SettingsAccess::ensureDefaultSettings(*store.context);
    // Saves made while creating the default row must not count towards the numbers the tests
    // expect.
    store.saves = 0;
  }

  // Stores the two lists in the settings row as they are, without sanitising.
  void storeRow(const std::optional<QByteArray>& recent, const std::optional<QByteArray>& hidden) {
    // Writing the raw bytes lets a test store states the class itself would not save, such as one
    // id in both lists.
    SettingsAccess::changeSettings(*store.context, [&](AppSettings& row) {
      row.recentAppsData = recent;
      row.hiddenRecentAppsData = hidden;
    });
    // The setup write is not part of what a test measures.
    store.saves = 0;
  }

  std::unique_ptr<RecentAppCollections> make(ApplicationIconCache* icons = nullptr) {
    auto collections = std::make_unique<RecentAppCollections>(
        *store.context, store.workspace, store.clock, test::kOwnBundleId, icons);
    // Reads the row as it is at this moment, so storeRow has to run before make.
    collections->load(store.storedSettings());
    return collections;
  }

  void advanceMinutes(int minutes) { store.clock.advance(std::chrono::minutes(minutes)); }

  test::SearchStoreFixture store;
};

TEST_F(RecentAppCollectionsTest, LoadFillsBothListsAndWritesNothingBack) {
  const QDateTime now = store.clock.now();
  // Loading drops Olvu's own record and keeps b only as hidden, although its recent record is the
  // newer one. Only a remains in the recent list.
  storeRow(encodeRecentAppRecords({rec("a", "A", now.addSecs(-60)), rec("b", "B", now.addSecs(-30)),
                                   rec(test::kOwnBundleId, "Olvu", now)}),
           encodeRecentAppRecords({rec("b", "B", now.addSecs(-3600))}));
  const AppSettings before = store.storedSettings();

  auto collections = make();
  EXPECT_EQ(ids(collections->recentApps()), QStringList{"a"});
  EXPECT_EQ(ids(collections->hiddenRecentApps()), QStringList{"b"});
  // The loaded lists now differ from the row, but the cleaned result is not written back until
  // something changes them.
  EXPECT_EQ(store.saves, 0);
  EXPECT_FALSE(store.context->hasChanges());
  // The row still holds the three records it was given.
  EXPECT_EQ(store.storedSettings().recentAppsData, before.recentAppsData);
}

TEST_F(RecentAppCollectionsTest, RoundTripThroughTheSettingsRow) {
  auto collections = make();
  collections->record(runningApp("org.gnome.gedit", "Text Editor", 10,
                                 "/usr/share/applications/org.gnome.gedit.desktop"),
                      store.clock.now());
  advanceMinutes(1);
  collections->record(runningApp("firefox", "Firefox", 11), store.clock.now());
  advanceMinutes(1);
  // Firefox leaves the recent list here, so after the reload gedit is the only recent application
  // and Firefox is the hidden one.
  collections->moveRecentApps({"firefox"}, true);
  // Two recorded uses and one move, each of them saved.
  EXPECT_GE(store.saves, 3);

  // A separate object shares no lists with the first, so whatever it holds came through the row.
  RecentAppCollections reloaded(*store.context, store.workspace, store.clock, test::kOwnBundleId);
  reloaded.load(store.storedSettings());
  EXPECT_EQ(reloaded.recentApps(), collections->recentApps());
  EXPECT_EQ(reloaded.hiddenRecentApps(), collections->hiddenRecentApps());
  ASSERT_EQ(reloaded.recentApps().size(), 1);
  EXPECT_EQ(reloaded.recentApps()[0].appPath,
            QStringLiteral("/usr/share/applications/org.gnome.gedit.desktop"));
  EXPECT_EQ(reloaded.recentApps()[0].appName, QStringLiteral("Text Editor"));
}

TEST_F(RecentAppCollectionsTest, SavingEmptyListsStoresAnEmptyArrayAndNoHiddenData) {
  storeRow(encodeRecentAppRecords({rec("a", "A", store.clock.now())}),
           encodeRecentAppRecords({rec("b", "B", store.clock.now())}));
  // This object is built without make and never loaded, so both its lists are empty while the row
  // still holds one record in each.
  RecentAppCollections collections(*store.context, store.workspace, store.clock,
                                   test::kOwnBundleId);
  EXPECT_TRUE(collections.save());
  const AppSettings row = store.storedSettings();
  ASSERT_TRUE(row.recentAppsData);
  // The array check comes first because array() on a document that is not an array also returns an
  // empty array.
  EXPECT_TRUE(QJsonDocument::fromJson(*row.recentAppsData).isArray());
  EXPECT_TRUE(QJsonDocument::fromJson(*row.recentAppsData).array().isEmpty());
  // An empty hidden list is stored as no value at all, unlike the recent list, which is stored as
  // an empty array.
  EXPECT_FALSE(row.hiddenRecentAppsData);
}

TEST_F(RecentAppCollectionsTest, RecordingIgnoresOlvuAndApplicationsWithoutId) {
  auto collections = make();
  QSignalSpy changed(collections.get(), &RecentAppCollections::recentAppsChanged);
  // Neither use may reach the list: the first carries Olvu's own id, the second has no id to file
  // it under.
  collections->record(runningApp(test::kOwnBundleId, "Olvu"), store.clock.now());
  collections->record(runningApp("", "Nameless"), store.clock.now());
  EXPECT_TRUE(collections->recentApps().isEmpty());
  EXPECT_EQ(store.saves, 0);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(RecentAppCollectionsTest, RecordingCountsUsesAndWeeks) {
  auto collections = make();
  QSignalSpy changed(collections.get(), &RecentAppCollections::recentAppsChanged);
  const auto gedit = runningApp("gedit", "Gedit");
  const QDateTime start = store.clock.now();
  collections->record(gedit, store.clock.now());
  ASSERT_EQ(collections->recentApps().size(), 1);
  // A new application starts with a usage of 1 and the use itself adds 1, so the first recorded
  // use stores 2. The weekly count starts from zero and becomes 1.
  EXPECT_EQ(collections->recentApps()[0].usageCount, 2);
  EXPECT_EQ(collections->recentApps()[0].weeklyUsageCount, 1);
  EXPECT_EQ(collections->recentApps()[0].weekStartDate, start);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(store.saves, 1);

  // One second short of seven days, so the use still belongs to the first week: the weekly count
  // goes from 1 to 2 and the week start stays.
  store.clock.advance(std::chrono::seconds(604'799));
  collections->record(gedit, store.clock.now());
  EXPECT_EQ(collections->recentApps()[0].usageCount, 3);
  EXPECT_EQ(collections->recentApps()[0].weeklyUsageCount, 2);
  EXPECT_EQ(collections->recentApps()[0].weekStartDate, start);

  // Now exactly 604'800 seconds after the start, which already opens a new week. The weekly count
  // restarts at 1 while the total goes on to 4.
  store.clock.advance(std::chrono::seconds(1));
  collections->record(gedit, store.clock.now());
  EXPECT_EQ(collections->recentApps()[0].usageCount, 4);
  EXPECT_EQ(collections->recentApps()[0].weeklyUsageCount, 1);
  EXPECT_EQ(collections->recentApps()[0].weekStartDate, store.clock.now());
}

// With a settings row writer (the store's executor in the app), recording a use changes the
// lists at once and hands the row change over without writing on the calling thread; the
// changes, applied in order, store the newest lists.
TEST_F(RecentAppCollectionsTest, RecordingHandsTheRowWriteToTheSettingsRowWriter) {
  auto collections = make();
  std::vector<std::function<void(AppSettings&)>> queued;
  collections->setSettingsRowWriter(
      [&](std::function<void(AppSettings&)> change) { queued.push_back(std::move(change)); });
  collections->record(runningApp("gedit", "Gedit"), store.clock.now());
  advanceMinutes(1);
  collections->record(runningApp("xterm", "XTerm"), store.clock.now());
  EXPECT_EQ(ids(collections->recentApps()), QStringList({"xterm", "gedit"}));
  // The lists already show both uses, yet nothing has been saved, since both changes wait in the
  // queue.
  EXPECT_EQ(store.saves, 0);
  ASSERT_EQ(queued.size(), 2u);

  // Applied in the order they were queued, because the last one has to leave the newest lists in
  // the row.
  for (const auto& change : queued)
    SettingsAccess::changeSettings(*store.context, change);
  auto reloaded = make();
  EXPECT_EQ(ids(reloaded->recentApps()), QStringList({"xterm", "gedit"}));
}

TEST_F(RecentAppCollectionsTest, TheThirtyFirstApplicationDropsTheOldest) {
  auto collections = make();
  // The uses are a minute apart, so each last use is distinct and app0 is clearly the oldest when
  // app30 arrives and the list would grow to 31.
  for (int i = 0; i < 31; ++i) {
    collections->record(runningApp(QStringLiteral("app%1").arg(i), "App"), store.clock.now());
    advanceMinutes(1);
  }
  ASSERT_EQ(collections->recentApps().size(), 30);
  EXPECT_EQ(collections->recentApps().front().bundleId, QStringLiteral("app30"));
  // A dropped application is in neither list, so the lookup finds no record.
  EXPECT_FALSE(collections->storedRecentAppRecord(QStringLiteral("app0")));

  // Used again, an application moves to the front.
  collections->record(runningApp("app5", "App"), store.clock.now());
  EXPECT_EQ(collections->recentApps().front().bundleId, QStringLiteral("app5"));
}

TEST_F(RecentAppCollectionsTest, HiddenApplicationsAreNotRecordedButTheirIconIsCached) {
  int renders = 0;
  ApplicationIconCache icons(store.dir.file(QStringLiteral("icons")),
                             [&](const QString&, int size) {
                               // Counting the renders shows whether the icon was taken from the
                               // cache or drawn again.
                               ++renders;
                               QImage image(size, size, QImage::Format_ARGB32);
                               image.fill(Qt::red);
                               return image;
                             });
  QSignalSpy cached(&icons, &ApplicationIconCache::iconCached);
  // With only a hidden record in the row, the use below can affect nothing but the icon.
  storeRow(std::nullopt, encodeRecentAppRecords({rec("secret", "Secret", store.clock.now())}));
  auto collections = make(&icons);
  EXPECT_TRUE(collections->isRecentAppTrackingDisabled(QStringLiteral("secret")));

  collections->record(runningApp("secret", "Secret", 7, {}, "secret-icon"), store.clock.now());
  EXPECT_TRUE(collections->recentApps().isEmpty());
  EXPECT_EQ(store.saves, 0);
  EXPECT_EQ(renders, 1);
  EXPECT_TRUE(icons.contains(QStringLiteral("secret")));
  EXPECT_EQ(cached.count(), 1);
  // The cache knows the icon as soon as record returns, but its file may still be on its way to
  // disk, so the test waits before looking for it.
  icons.waitForBackgroundWork();
  EXPECT_TRUE(QFileInfo::exists(icons.iconFilePath(QStringLiteral("secret"))));

  // Cached once: later activations skip the icon step.
  collections->record(runningApp("secret", "Secret", 7, {}, "secret-icon"), store.clock.now());
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(cached.count(), 1);
}

TEST_F(RecentAppCollectionsTest, HidingARunningApplicationNotInTheRecentList) {
  auto collections = make();
  // Gedit is only running and has no record in either list, so hiding it has to build the record
  // from the running application.
  store.workspace.setRunningApplications(
      {runningApp("gedit", "Gedit", 5, "/usr/share/applications/gedit.desktop"),
       runningApp(test::kOwnBundleId, "Olvu", 6)});
  QSignalSpy hiddenChanged(collections.get(), &RecentAppCollections::hiddenRecentAppsChanged);

  collections->moveRecentApps({"gedit"}, true);
  ASSERT_EQ(collections->hiddenRecentApps().size(), 1);
  const RecentAppRecord& hidden = collections->hiddenRecentApps()[0];
  // No use is counted here, so the total stays at the starting value of 1, whereas a recorded
  // first use would store 2.
  EXPECT_EQ(hidden.usageCount, 1);
  EXPECT_EQ(hidden.weeklyUsageCount, 1);
  EXPECT_EQ(hidden.lastUsedAt, store.clock.now());
  EXPECT_EQ(hidden.appPath, QStringLiteral("/usr/share/applications/gedit.desktop"));
  EXPECT_EQ(hiddenChanged.count(), 1);
  EXPECT_EQ(store.saves, 1);
  EXPECT_TRUE(collections->isRecentAppTrackingDisabled(QStringLiteral("gedit")));
  EXPECT_EQ(collections->storedRecentAppRecord(QStringLiteral("gedit")), hidden);

  // Olvu itself is never a running user application.
  EXPECT_EQ(collections->regularExternalRunningApplications().size(), 1);
  // Olvu is in the workspace's list but filtered out of the external applications, so there is no
  // record to build and the hidden list stays at one.
  collections->moveRecentApps({test::kOwnBundleId}, true);
  EXPECT_EQ(collections->hiddenRecentApps().size(), 1);
}

TEST_F(RecentAppCollectionsTest, HidingAnUnknownIdChangesAndSavesNothing) {
  auto collections = make();
  collections->record(runningApp("gedit", "Gedit"), store.clock.now());
  store.saves = 0;
  QSignalSpy recentChanged(collections.get(), &RecentAppCollections::recentAppsChanged);
  // An id that is neither recent nor running, an empty id and an empty list all leave nothing to
  // move, so no save and no signal may follow.
  collections->moveRecentApps({"nowhere", ""}, true);
  collections->moveRecentApps({}, true);
  collections->moveRecentApps({"gedit"}, false); // not hidden: nothing to restore
  EXPECT_EQ(store.saves, 0);
  EXPECT_EQ(recentChanged.count(), 0);
  EXPECT_EQ(ids(collections->recentApps()), QStringList{"gedit"});
}

TEST_F(RecentAppCollectionsTest, HidingARecentApplicationKeepsItsCountsAndStopsTracking) {
  auto collections = make();
  collections->record(runningApp("gedit", "Gedit"), store.clock.now());
  // The second use brings the counts to 3 and 2, values that a record rebuilt on hiding would not
  // have.
  collections->record(runningApp("gedit", "Gedit"), store.clock.now());
  const RecentAppRecord before = collections->recentApps()[0];
  collections->moveRecentApps({"gedit"}, true);
  EXPECT_TRUE(collections->recentApps().isEmpty());
  ASSERT_EQ(collections->hiddenRecentApps().size(), 1);
  EXPECT_EQ(collections->hiddenRecentApps()[0], before);

  store.saves = 0;
  advanceMinutes(5);
  // Five minutes later the use would change both the date and the counts if it were recorded.
  collections->record(runningApp("gedit", "Gedit"), store.clock.now());
  EXPECT_TRUE(collections->recentApps().isEmpty());
  EXPECT_EQ(store.saves, 0);
  collections->recordApplicationLaunch("gedit", "/x.desktop", "Gedit");
  EXPECT_TRUE(collections->recentApps().isEmpty());

  // Restored, it comes back with its counts at the place its last use gives it.
  collections->moveRecentApps({"gedit"}, false);
  // Equality with the earlier record also shows that the use and the launch made while it was
  // hidden did not touch the hidden record.
  EXPECT_EQ(collections->recentApps(), QList<RecentAppRecord>{before});
  EXPECT_TRUE(collections->hiddenRecentApps().isEmpty());
  EXPECT_FALSE(collections->isRecentAppTrackingDisabled(QStringLiteral("gedit")));
}

TEST_F(RecentAppCollectionsTest, RestoringAnOldHiddenApplicationBehindThirtyNewerOnes) {
  const QDateTime now = store.clock.now();
  QList<RecentAppRecord> recent;
  // The thirty records fill the list completely, with last uses from now back to 29 seconds ago.
  for (int i = 0; i < 30; ++i)
    recent.append(rec(QStringLiteral("app%1").arg(i), "App", now.addSecs(-i)));
  storeRow(encodeRecentAppRecords(recent),
           encodeRecentAppRecords({rec("old", "Old", now.addDays(-100))}));
  auto collections = make();
  // The restored record is a hundred days old, sorts behind the other thirty and is cut by the
  // limit. It has left the hidden list as well, so it ends up in neither.
  collections->moveRecentApps({"old"}, false);
  EXPECT_FALSE(collections->storedRecentAppRecord(QStringLiteral("old")));
  EXPECT_EQ(collections->recentApps().size(), 30);
  EXPECT_TRUE(collections->hiddenRecentApps().isEmpty());
  EXPECT_EQ(store.saves, 1);
}

TEST_F(RecentAppCollectionsTest, LaunchesUpdateNameAndPathWithoutCounting) {
  auto collections = make();
  // A launch stores the application without counting a use, hence a usage of 1 and a weekly count
  // of 0.
  collections->recordApplicationLaunch("gedit", "/usr/share/applications/gedit.desktop", "Gedit");
  ASSERT_EQ(collections->recentApps().size(), 1);
  EXPECT_EQ(collections->recentApps()[0].usageCount, 1);
  EXPECT_EQ(collections->recentApps()[0].weeklyUsageCount, 0);

  advanceMinutes(1);
  // This activation is the first counted use: the total goes from 1 to 2 and the weekly count from
  // 0 to 1.
  collections->record(runningApp("gedit", ""), store.clock.now());
  EXPECT_EQ(collections->recentApps()[0].usageCount, 2);
  EXPECT_EQ(collections->recentApps()[0].weeklyUsageCount, 1);
  // The activation had no name (its id stands in) and no desktop file (the launch's stays).
  EXPECT_EQ(collections->recentApps()[0].appName, QStringLiteral("gedit"));
  EXPECT_EQ(collections->recentApps()[0].appPath,
            QStringLiteral("/usr/share/applications/gedit.desktop"));

  advanceMinutes(1);
  // A later launch replaces name, path and last use but leaves both counts as they were.
  collections->recordApplicationLaunch("gedit", "/opt/gedit.desktop", "Text Editor");
  EXPECT_EQ(collections->recentApps()[0].usageCount, 2);
  EXPECT_EQ(collections->recentApps()[0].weeklyUsageCount, 1);
  EXPECT_EQ(collections->recentApps()[0].appName, QStringLiteral("Text Editor"));
  EXPECT_EQ(collections->recentApps()[0].appPath, QStringLiteral("/opt/gedit.desktop"));
  EXPECT_EQ(collections->recentApps()[0].lastUsedAt, store.clock.now());
}

TEST_F(RecentAppCollectionsTest, RemovingRecordsOfUninstalledApplications) {
  const QDateTime now = store.clock.now();
  // One record to remove in each list, so the result shows that the predicate is applied to both.
  storeRow(encodeRecentAppRecords({rec("a", "A", now), rec("gone1", "G", now)}),
           encodeRecentAppRecords({rec("gone2", "G", now), rec("b", "B", now)}));
  auto collections = make();
  const auto isGone = [](const RecentAppRecord& r) { return r.bundleId.startsWith("gone"); };
  EXPECT_EQ(collections->removeRecords(isGone), 2);
  EXPECT_EQ(ids(collections->recentApps()), QStringList{"a"});
  EXPECT_EQ(ids(collections->hiddenRecentApps()), QStringList{"b"});
  // Both lists changed, but they share one row and are saved together.
  EXPECT_EQ(store.saves, 1);
  // A second pass finds nothing, returns 0 and does not save again.
  EXPECT_EQ(collections->removeRecords(isGone), 0);
  EXPECT_EQ(store.saves, 1);
}

} // namespace
} // namespace olvu
