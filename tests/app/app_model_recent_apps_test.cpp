#include "app/applications_feature.h"
#include "app_model_fixture.h"
#include "foundation/worker_pool.h"
#include "search/recent_app_collections.h"
#include "search/recording_blacklist.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace olvu {
namespace {

InstalledApplicationRecord listed(const QString& id, const QString& name) {
  InstalledApplicationRecord record;
  record.bundleId = id;
  record.appName = name;
  record.appPath = QStringLiteral("/usr/share/applications/%1.desktop").arg(id);
  return record;
}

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
    applications().installedApplications.set({listed("editor", "Text Editor"),
                                              listed("browser", "Web Browser"),
                                              listed("mail", "Mail"), listed("notes", "Notes")});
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
  h.recent().upsert(used("gone", "Gone App", now.addSecs(-10)), 1);
  h.recent().upsert(used("browser", "Web Browser", now.addSecs(-20)), 1);
  h.recent().upsert(used("old-mail-id", "mail", now.addSecs(-30)), 1);
  h.recent().upsert(used("editor", "Text Editor", now.addSecs(-40)), 1);
  h.recent().upsert(used("notes", "Notes", now.addSecs(-50)), 1);
  h.recent().moveRecentApps({QStringLiteral("notes")}, true);
  h.workspace.setRunningApplications({test::application(QStringLiteral("browser"), 9)});

  QStringList ids;
  for (const RecentAppRecord& record : h.model->visibleRecentApplicationsForQuickPasteStrip(20))
    ids << record.bundleId;
  EXPECT_EQ(ids, (QStringList{"old-mail-id", "editor"}));
  EXPECT_TRUE(h.model->visibleRecentApplicationsForQuickPasteStrip(1).size() == 1);

  // A record found by its name launches the listed entry under its own id.
  h.model->launchRecentApp(QStringLiteral("old-mail-id"));
  h.model->launchRecentApp(QStringLiteral("gone"));
  ASSERT_EQ(h.launches.size(), 1);
  EXPECT_EQ(h.launches[0],
            (QStringList{"/usr/share/applications/mail.desktop", "old-mail-id", "Mail"}));
}

TEST(AppModelRecentAppsTest, UninstalledAppsAreDroppedOnceADay) {
  RecentAppsHarness h;
  const QDateTime now = h.clock.now();
  h.recent().upsert(used("gone", "Gone App", now.addSecs(-10),
                         QStringLiteral("/usr/share/applications/gone.desktop")),
                    1);
  h.recent().upsert(used("editor", "Text Editor", now.addSecs(-20)), 1);
  h.recent().upsert(used("hidden-gone", "Hidden Gone", now.addSecs(-30)), 1);
  h.recent().moveRecentApps({QStringLiteral("hidden-gone")}, true);

  h.model->sanitizeUninstalledApps();
  ASSERT_EQ(h.recent().recentApps().size(), 1);
  EXPECT_EQ(h.recent().recentApps().front().bundleId, QStringLiteral("editor"));
  EXPECT_TRUE(h.recent().hiddenRecentApps().isEmpty());
  // Kept in the settings row.
  h.recent().load(h.model->fetchSettings().object);
  EXPECT_EQ(h.recent().recentApps().size(), 1);

  // Later the same day nothing is looked at again; the next day it is.
  h.recent().upsert(used("gone", "Gone App", now), 1);
  h.model->sanitizeUninstalledApps();
  EXPECT_EQ(h.recent().recentApps().size(), 2);
  h.clock.advance(std::chrono::hours(24));
  h.model->sanitizeUninstalledApps();
  EXPECT_EQ(h.recent().recentApps().size(), 1);
}

TEST(AppModelRecentAppsTest, NothingIsDroppedBeforeTheScanListedApplications) {
  RecentAppsHarness h;
  h.recent().upsert(used("editor", "Text Editor", h.clock.now()), 1);
  h.applications().installedApplications.set({});
  h.model->sanitizeUninstalledApps();
  EXPECT_EQ(h.recent().recentApps().size(), 1);
}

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
  for (const Case& c : cases) {
    auto chooser = std::make_unique<ScriptedChooser>(c.chosen);
    ScriptedChooser* seen = chooser.get();
    h.model->setDesktopFileChooser(std::move(chooser));
    QSignalSpy reveals(h.model.get(), &AppModel::settingsWindowRevealRequested);
    std::optional<bool> answer;
    h.model->addAppToBlacklistFromOpenPanel([&answer](bool added) { answer = added; });
    for (int i = 0; i < 50 && !answer; ++i) {
      workerPool().waitForIdle();
      h.settle();
    }
    EXPECT_EQ(answer, c.added);
    EXPECT_EQ(reveals.size(), 1);
    EXPECT_EQ(seen->starts, QStringList{RecordingBlacklist::preferredApplicationsDirectory()});
  }
  EXPECT_TRUE(
      h.applications().blacklistedBundleIDs().contains(QStringLiteral("org.example.Keeper")));
}

} // namespace
} // namespace olvu
