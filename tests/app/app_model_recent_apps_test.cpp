/*
 * Checks how a model's recent applications, recording blacklist and applications browser behave
 * once a scan has listed the installed applications. Each test builds a whole model on a harness,
 * lets the start-up scan finish, then works with a fixed set of four records, so the machine's own
 * applications cannot change the result. Recent records are matched against that set, and the
 * browser's rows are drawn from it too, narrowed by text and by running applications. Results of
 * background work are looked at after the worker pool is idle and the harness has settled, in that
 * order.
 */
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_row_writer.h"
#include "app_model_fixture.h"
#include "features/applications/applications_feature.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/key_modifier_mapping.h"
#include "platform/virtual_key_codes.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "search/application_browser_rows.h"
#include "search/application_icon_cache.h"
#include "search/application_icon_lookup.h"
#include "search/applications_browser_state.h"
#include "search/desktop_file_chooser.h"
#include "search/recent_app_collections.h"
#include "search/recording_blacklist.h"
#include "support/solid_image.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace Key = VirtualKeyCode;
using Order = QuickPasteApplicationSortOption;

// The path is derived from the id, so "mail" gives /usr/share/applications/mail.desktop. The
// launch test relies on this to tell which listed entry was started.
InstalledApplicationRecord listed(const QString& id, const QString& name) {
  InstalledApplicationRecord record;
  record.bundleId = id;
  record.appName = name;
  record.appPath = QStringLiteral("/usr/share/applications/%1.desktop").arg(id);
  return record;
}

// Without a path the record has to be matched to a listed application by its id or name. The last
// use and the start of the week are the same moment.
RecentAppRecord used(const QString& id, const QString& name, const QDateTime& at,
                     std::optional<QString> path = std::nullopt) {
  RecentAppRecord record;
  record.bundleId = id;
  record.appName = name;
  record.appPath = std::move(path);
  record.lastUsedAt = at;
  record.weekStartDate = at;
  return record;
}

// A model whose applications scan has listed `installed`, with launches recorded.
struct RecentAppsHarness : test::AppModelHarness {
  RecentAppsHarness() {
    build();
    settle();
    workerPool().waitForIdle(); // the start-up scan of the real folders
    settle();
    // Set only after the real scan has been delivered, since a late result would replace these
    // four entries and the tests would depend on the machine.
    applications().installedApplications.set({listed("editor", "Text Editor"),
                                              listed("browser", "Web Browser"),
                                              listed("mail", "Mail"), listed("notes", "Notes")});
    // Takes the place of a real launch and notes the local path, the id and the name in that
    // order, so a test can check which entry was picked.
    applications().launchApplication = [this](const QUrl& url, const QString& id,
                                              const QString& name) {
      launches << QStringList{url.toLocalFile(), id, name};
    };
  }
  ApplicationsFeature& applications() { return model->applications(); }
  RecentAppCollections& recent() { return *applications().recentApps(); }

  QList<QStringList> launches;
};

TEST(AppModelRecentAppsTest, StripOffersResolvableAppsThatAreNotRunning) {
  RecentAppsHarness h;
  const QDateTime now = h.clock.now();
  // Five records, each a different case: "gone" matches nothing listed, "browser" is running,
  // "old-mail-id" is unknown by id but its name "mail" matches "Mail" despite the case, "editor"
  // matches by id, and "notes" is hidden below. That leaves the records used 30 and 40 seconds
  // ago, the later one first.
  h.recent().upsert(used("gone", "Gone App", now.addSecs(-10)), 1);
  h.recent().upsert(used("browser", "Web Browser", now.addSecs(-20)), 1);
  h.recent().upsert(used("old-mail-id", "mail", now.addSecs(-30)), 1);
  h.recent().upsert(used("editor", "Text Editor", now.addSecs(-40)), 1);
  h.recent().upsert(used("notes", "Notes", now.addSecs(-50)), 1);
  h.recent().moveRecentApps({QStringLiteral("notes")}, true);
  h.workspace.setRunningApplications({test::application(QStringLiteral("browser"), 9)});

  QStringList ids;
  for (const RecentAppRecord& record :
       h.model->applications().visibleRecentApplicationsForQuickPasteStrip(20))
    ids << record.bundleId;
  EXPECT_EQ(ids, (QStringList{"old-mail-id", "editor"}));
  EXPECT_TRUE(h.model->applications().visibleRecentApplicationsForQuickPasteStrip(1).size() == 1);

  // A record found by its name launches the listed entry under its own id.
  h.model->applications().launchRecentApp(QStringLiteral("old-mail-id"));
  h.model->applications().launchRecentApp(QStringLiteral("gone"));
  // One launch for two requests: "gone" resolves to no listed application, so asking for it starts
  // nothing. The path and name come from the listed entry, the id from the recent record.
  ASSERT_EQ(h.launches.size(), 1);
  EXPECT_EQ(h.launches[0],
            (QStringList{"/usr/share/applications/mail.desktop", "old-mail-id", "Mail"}));
}

TEST(AppModelRecentAppsTest, UninstalledAppsAreDroppedOnceADay) {
  RecentAppsHarness h;
  const QDateTime now = h.clock.now();
  // The recorded path does not save this record: what counts is that the application is absent
  // from the listed four. The hidden list is swept as well, which "hidden-gone" shows.
  h.recent().upsert(used("gone", "Gone App", now.addSecs(-10),
                         QStringLiteral("/usr/share/applications/gone.desktop")),
                    1);
  h.recent().upsert(used("editor", "Text Editor", now.addSecs(-20)), 1);
  h.recent().upsert(used("hidden-gone", "Hidden Gone", now.addSecs(-30)), 1);
  h.recent().moveRecentApps({QStringLiteral("hidden-gone")}, true);

  h.model->applications().sanitizeUninstalledApps();
  ASSERT_EQ(h.recent().recentApps().size(), 1);
  EXPECT_EQ(h.recent().recentApps().front().bundleId, QStringLiteral("editor"));
  EXPECT_TRUE(h.recent().hiddenRecentApps().isEmpty());
  // Kept in the settings row, written on the store's executor.
  h.model->modelContainer()->waitForCheckpoints();
  // Reads the lists back from the stored row, so the next count speaks for what was saved and not
  // for what was left in memory. The wait before it is needed because the write happens on another
  // executor.
  h.recent().load(h.model->settingsRow().fetchSettings().object);
  EXPECT_EQ(h.recent().recentApps().size(), 1);

  // Later the same day nothing is looked at again; the next day it is.
  h.recent().upsert(used("gone", "Gone App", now), 1);
  h.model->applications().sanitizeUninstalledApps();
  EXPECT_EQ(h.recent().recentApps().size(), 2);
  h.clock.advance(std::chrono::hours(24));
  h.model->applications().sanitizeUninstalledApps();
  EXPECT_EQ(h.recent().recentApps().size(), 1);
}

TEST(AppModelRecentAppsTest, NothingIsDroppedBeforeTheScanListedApplications) {
  RecentAppsHarness h;
  h.recent().upsert(used("editor", "Text Editor", h.clock.now()), 1);
  // An empty list means that no scan has reported yet, not that nothing is installed. If it were
  // taken literally, "editor" would be lost at every start before the scan ends.
  h.applications().installedApplications.set({});
  h.model->applications().sanitizeUninstalledApps();
  EXPECT_EQ(h.recent().recentApps().size(), 1);
}

// Gives the same scripted answer each time, with no value standing for a cancelled dialog, and
// keeps the folders it was asked to start in.
struct ScriptedChooser final : DesktopFileChooser {
  explicit ScriptedChooser(std::optional<QString> answer) : answer(std::move(answer)) {}
  std::optional<QString> chooseDesktopFile(const QString& start) override {
    starts << start;
    return answer;
  }
  std::optional<QString> answer;
  QStringList starts;
};

TEST(AppModelRecentAppsTest, BlacklistFromAChosenDesktopFileThenSettingsComeBack) {
  RecentAppsHarness h;
  const QString file = h.dir.file(QStringLiteral("org.example.Keeper.desktop"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("[Desktop Entry]\nType=Application\nName=Secret Keeper\nExec=keeper\n");
  out.close();
  struct Case {
    std::optional<QString> chosen;
    bool added;
  } cases[] = {{std::nullopt, false}, {file, true}, {file, false}};
  // The cases share one harness and their order matters: a cancelled choice adds nothing, the file
  // is then added, and the same file a second time is a duplicate and reports false.
  for (const Case& c : cases) {
    auto chooser = std::make_unique<ScriptedChooser>(c.chosen);
    // Ownership moves to the feature on the next line, so this plain pointer is good only while
    // the feature keeps the chooser, until the next round replaces it.
    ScriptedChooser* seen = chooser.get();
    h.model->applications().setDesktopFileChooser(std::move(chooser));
    QSignalSpy reveals(&h.model->events(), &AppEvents::settingsWindowRevealRequested);
    std::optional<bool> answer;
    h.model->applications().addAppToBlacklistFromOpenPanel(
        [&answer](bool added, bool) { answer = added; });
    // The answer may need several hops between the worker pool and the event loop. The limit of 50
    // rounds keeps a lost answer from hanging the test; it then fails below, because an empty
    // optional equals neither true nor false.
    for (int i = 0; i < 50 && !answer; ++i) {
      workerPool().waitForIdle();
      h.settle();
    }
    EXPECT_EQ(answer, c.added);
    EXPECT_EQ(reveals.size(), 1);
    EXPECT_EQ(seen->starts, QStringList{RecordingBlacklist::preferredApplicationsDirectory()});
  }
  // The blacklisted id is the file name without its .desktop ending, not the "Secret Keeper" given
  // inside the file.
  EXPECT_TRUE(
      h.applications().blacklistedBundleIDs().contains(QStringLiteral("org.example.Keeper")));
}

// A model with the panel's desktop (so the drawer exists) whose scan listed four
// applications, with the browser's keys made as the scan makes them.
struct BrowserHarness {
  // The two fakes are declared before the harness and so destroyed after it, which keeps them
  // alive for as long as the model it holds.
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointerMonitor;
  test::AppModelHarness h;
  AppModel* model = nullptr;

  BrowserHarness() {
    h.usePanelDesktop(windowSystem, pointerMonitor);
    model = &h.build();
    h.settle();
    workerPool().waitForIdle(); // the start-up scan of the real folders
    h.settle();
    QList<InstalledApplicationRecord> records{listed("zed", "Zed"), listed("mail", "Mail"),
                                              listed("editor", "Text Editor"),
                                              listed("browser", "Web Browser")};
    // The name forms the scan gives every record.
    for (InstalledApplicationRecord& record : records) {
      record.cachedPinyinToken = PinyinToken::of(record.appName);
      record.normalizedDisplayName =
          InstalledApplicationRecord::normalizedDisplayNameFor(record.appName);
    }
    // The catalog and the plain list are filled from the same records, after the name forms are in
    // place, so the two agree.
    apps().setInstalledCatalog(std::make_shared<const ApplicationBrowserRows::Catalog>(records));
    apps().installedApplications.set(records);
  }
  ApplicationsFeature& apps() { return model->applications(); }
  ApplicationsBrowserState& browser() { return apps().browser(); }
  QuickPastePanelFlowState& flow() { return model->quickPasteData().panelFlowState(); }
  QStringList visibleIDs() {
    QStringList ids;
    for (const InstalledApplicationBrowserEntry& row :
         model->applications().quickPasteVisibleApplications())
      ids << row.installedApp.bundleId;
    return ids;
  }
};

HotKeyEvent tab(bool shift) {
  HotKeyEvent event;
  event.keyCode = Key::kTab;
  event.modifierFlags = shift ? ShortcutModifierFlag::kShift : 0;
  return event;
}

TEST(AppModelApplicationsBrowserTest, TabCyclesTheOrderOnlyWhileTheDrawerIsUp) {
  BrowserHarness b;
  struct Step {
    bool drawerUp;
    bool shift;
    Order sort;
    QuickPasteSearchMode mode;
  };
  // The steps run on one model, so each builds on the last: Tab goes to alphabetical, Tab again to
  // usage, Shift+Tab back to alphabetical. With the drawer down, Tab leaves the order alone and
  // switches the search mode instead.
  const Step steps[] = {
      {true, false, Order::Alphabetical, QuickPasteSearchMode::Clipboard},
      {true, false, Order::UsageFrequency, QuickPasteSearchMode::Clipboard},
      {true, true, Order::Alphabetical, QuickPasteSearchMode::Clipboard},
      {false, false, Order::Alphabetical, QuickPasteSearchMode::Application},
  };
  int n = 0;
  for (const Step& step : steps) {
    b.model->quickPaste().recentAppsDrawerVisible.set(step.drawerUp);
    // Set after the flag, because lowering the drawer clears the selection by itself and the last
    // step could then not show that Tab keeps it.
    b.browser().selectedBundleID.set(QStringLiteral("mail"));
    EXPECT_TRUE(b.model->quickPastePanel().handlePanelKeyEvent(tab(step.shift))) << n;
    EXPECT_EQ(b.browser().sort(), step.sort) << n;
    EXPECT_EQ(b.flow().quickPasteSearchMode(), step.mode) << n;
    // The selection belonged to the previous order.
    EXPECT_EQ(b.browser().selectedBundleID().has_value(), !step.drawerUp) << n;
    ++n;
  }
}

TEST(AppModelApplicationsBrowserTest, TheRowsFollowTheTextTheSwitchesAndTheOrder) {
  BrowserHarness b;
  b.h.workspace.setRunningApplications({test::application(QStringLiteral("zed"), 4)});
  b.model->quickPasteApplicationsBrowserHideRunningApps.set(false);
  b.browser().setSort(Order::Alphabetical);
  // Sorted by name and not by id: Mail, Text Editor, Web Browser, Zed. By id, "browser" would come
  // first.
  EXPECT_EQ(b.visibleIDs(), (QStringList{"mail", "editor", "browser", "zed"}));
  b.model->quickPasteApplicationsBrowserHideRunningApps.set(true);
  EXPECT_EQ(b.visibleIDs(), (QStringList{"mail", "editor", "browser"}));
  // The spaces around the text are ignored, as no name contains " e " with them. Mail has no "e";
  // Zed has one but is running and therefore still hidden.
  b.browser().searchText.set(QStringLiteral(" e "));
  EXPECT_EQ(b.visibleIDs(), (QStringList{"editor", "browser"}));
}

TEST(AppModelApplicationsBrowserTest, ClosingTheDrawerReleasesTheBrowserState) {
  struct Case {
    const char* name;
    std::function<void(AppModel&)> close;
  };
  const Case cases[] = {
      {"the model's operation",
       [](AppModel& m) { m.quickPastePanel().hideRecentAppsDrawer(true); }},
      {"Escape",
       [](AppModel& m) {
         HotKeyEvent escape;
         escape.keyCode = Key::kEscape;
         m.quickPastePanel().handlePanelKeyEvent(escape);
       }},
      {"a caller lowering the flag",
       [](AppModel& m) { m.quickPaste().recentAppsDrawerVisible.set(false); }},
  };
  // Each way of closing gets a fresh model, since a close empties the lists and caches the next
  // case has to start with.
  for (const Case& c : cases) {
    BrowserHarness b;
    b.model->quickPaste().recentAppsDrawerVisible.set(true);
    b.flow().isQuickPasteRecentAppsEditing.set(true);
    b.browser().setSort(Order::UsageFrequency);
    b.apps().icons().cacheIconInMemory(test::solidImage(64, 64), QStringLiteral("mail"));
    b.apps().inlineResults().updateApplicationResults(QStringLiteral("mail"), 8);
    ASSERT_FALSE(b.apps().inlineResults().applicationResults().isEmpty());
    // Started before the search text narrows the rows, and nothing settles before the close, so
    // icon loads are still under way when the drawer goes down.
    b.apps().preloadInstalledApplicationIcons(
        b.model->applications().quickPasteVisibleApplications());
    ASSERT_TRUE(b.apps().isPreloadingInstalledApplicationIcons());
    b.browser().searchText.set(QStringLiteral("ma"));
    b.browser().selectedBundleID.set(QStringLiteral("mail"));

    c.close(*b.model);

    EXPECT_FALSE(b.model->quickPaste().recentAppsDrawerVisible()) << c.name;
    EXPECT_FALSE(b.flow().isQuickPasteRecentAppsEditing()) << c.name;
    EXPECT_EQ(b.browser().searchText(), QString()) << c.name;
    EXPECT_FALSE(b.browser().selectedBundleID().has_value()) << c.name;
    // The chosen order is the one piece of browser state that outlives the close here; text,
    // selection, icons, results and lists are all let go.
    EXPECT_EQ(b.browser().sort(), Order::UsageFrequency) << c.name;
    EXPECT_FALSE(b.apps().isPreloadingInstalledApplicationIcons()) << c.name;
    EXPECT_EQ(b.apps().iconLookup()->loadsInFlight(), 0) << c.name;
    EXPECT_TRUE(b.apps().inlineResults().applicationResults().isEmpty()) << c.name;
    EXPECT_TRUE(b.apps().installedApplications().isEmpty()) << c.name;
    EXPECT_FALSE(b.apps().installedCatalog()) << c.name;
    EXPECT_FALSE(b.apps().icons().contains(QStringLiteral("mail"))) << c.name;
    // The list comes back from a new scan, so launching keeps finding applications.
    workerPool().waitForIdle();
    b.h.settle();
    EXPECT_TRUE(b.apps().installedCatalog()) << c.name;
  }
}

TEST(AppModelApplicationsBrowserTest, AClosedDrawerKeepsTheBrowserStateAsItIs) {
  BrowserHarness b;
  b.browser().searchText.set(QStringLiteral("ma"));
  // The drawer was never raised, so this call has nothing to close. Releasing the state anyway
  // would drop the text and the four records.
  b.model->quickPastePanel().hideRecentAppsDrawer(false);
  EXPECT_EQ(b.browser().searchText(), QStringLiteral("ma"));
  EXPECT_EQ(b.apps().installedApplications().size(), 4);
}

} // namespace
} // namespace olvu
