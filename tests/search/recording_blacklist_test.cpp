/*
 * Runs RecordingBlacklist against a real store context and compares three things: what a call
 * returns, what the in-memory mirrors show and what a fetch from the context finds. Rows inserted
 * directly go in behind the blacklist's back, so those tests call refresh before they rely on the
 * mirrors, while add and remove are expected to update the mirrors themselves. The fixture's save
 * counter tells whether a call wrote to the store. Two tables cover the decision to ignore a
 * capture and the id derived from a desktop file path.
 */
#include "search/recording_blacklist.h"

#include "search/application_icon_cache.h"
#include "search/search_store_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Keeps the order of the rows, so comparing the result checks the sorting as well as the content.
QStringList bundleIds(const QList<BlacklistApp>& rows) {
  QStringList result;
  for (const auto& row : rows)
    result.append(row.bundleId);
  return result;
}

// A nullopt id means that no source application was recorded, which is a different input from an
// empty id. The text is the same for each snapshot because the cases differ by application and
// origin.
ClipboardSnapshot snapshotFrom(std::optional<QString> appBundleId,
                               ClipboardCaptureOrigin origin = ClipboardCaptureOrigin::Clipboard) {
  ClipboardSnapshot snapshot;
  snapshot.plainText = QStringLiteral("copied");
  snapshot.appBundleId = std::move(appBundleId);
  snapshot.origin = origin;
  return snapshot;
}

class RecordingBlacklistTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(store.context, nullptr); }

  // Inserts past the blacklist, so neither trimming nor the duplicate check applies. The date lies
  // before the manual clock: at 12:00, minutesAgo 30 subtracts 1800 seconds and gives 11:30, so a
  // larger number is an older row.
  void addRow(const QString& id, const QString& name, int minutesAgo) {
    store.context->insert(
        BlacklistApp(id, name, store.clock.now().addSecs(-60 * qint64(minutesAgo))));
    ASSERT_TRUE(store.context->save().has_value());
    // Forgets the save made here, so a test counts just the saves of the calls it checks.
    store.saves = 0;
  }

  // Reads the store through the context, not the mirrors. The fetch asks for no sort order, so
  // callers look at the number of rows and not at their positions.
  std::vector<BlacklistApp> rows() {
    std::vector<BlacklistApp> result;
    auto fetched = store.context->fetch(persistence::FetchDescriptor<BlacklistApp>());
    for (auto& row : fetched.value())
      result.push_back(row.object);
    return result;
  }

  // Must stay declared before blacklist, whose initializer uses the context and clock of this
  // member; destruction then runs the other way round.
  test::SearchStoreFixture store;
  RecordingBlacklist blacklist{*store.context, store.clock, test::kOwnBundleId};
};

TEST_F(RecordingBlacklistTest, RefreshMirrorsTheRowsNewestFirst) {
  // The dates are 11:30, 11:59 and 11:50. Neither the insertion order nor its reverse equals the
  // expected order, so the check passes by date alone.
  addRow("older", "Older", 30);
  addRow("newest", "Newest", 1);
  addRow("middle", "Middle", 10);
  QSignalSpy changed(&blacklist, &RecordingBlacklist::blacklistedAppsChanged);
  blacklist.refresh();
  EXPECT_EQ(bundleIds(blacklist.blacklistedApps()), (QStringList{"newest", "middle", "older"}));
  EXPECT_EQ(blacklist.blacklistedBundleIDs(), (QSet<QString>{"newest", "middle", "older"}));
  // Both the list and the id set were filled, yet one refresh gives one signal.
  EXPECT_EQ(changed.count(), 1);
  blacklist.refresh();
  EXPECT_EQ(changed.count(), 1); // nothing changed
  EXPECT_EQ(store.saves, 0);
}

TEST_F(RecordingBlacklistTest, AFailedFetchEmptiesTheMirrors) {
  addRow("gedit", "Gedit", 1);
  // Fills the mirrors first, so that finding them empty later is the effect of the failed fetch
  // and not their initial state.
  blacklist.refresh();
  persistence::ModelContext::setFetchFaultForTesting([](const persistence::FetchRequest&) {
    return std::optional<Error>(Error{QStringLiteral("SQLite"), 1, QStringLiteral("fault")});
  });
  blacklist.refresh();
  // The fault is set on the class, not on one context, so leaving it in place would make fetches
  // in later tests fail too.
  persistence::ModelContext::setFetchFaultForTesting(nullptr);
  EXPECT_TRUE(blacklist.blacklistedApps().isEmpty());
  EXPECT_TRUE(blacklist.blacklistedBundleIDs().isEmpty());
}

struct IgnoreCase {
  // Becomes the suffix of the test name, which googletest limits to letters, digits and
  // underscores and which must be unique within the table.
  const char* name;
  std::optional<QString> appBundleId;
  ClipboardCaptureOrigin origin;
  bool ignored;
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class BlacklistIgnoreTest : public RecordingBlacklistTest,
                            public ::testing::WithParamInterface<IgnoreCase> {};

TEST_P(BlacklistIgnoreTest, CaptureTest) {
  addRow("org.keepassxc.KeePassXC", "KeePassXC", 1);
  blacklist.refresh();
  const IgnoreCase& c = GetParam();
  EXPECT_EQ(blacklist.shouldIgnore(snapshotFrom(c.appBundleId, c.origin)), c.ignored);
}

// Of the eight cases just the first is ignored: the origin must be the clipboard and the id must
// match exactly. Case and surrounding space count here, although add trims the ids it stores.
INSTANTIATE_TEST_SUITE_P(
    Table, BlacklistIgnoreTest,
    ::testing::Values(
        IgnoreCase{"copy_in_blacklisted_app", QStringLiteral("org.keepassxc.KeePassXC"),
                   ClipboardCaptureOrigin::Clipboard, true},
        IgnoreCase{"screenshot_of_blacklisted_app", QStringLiteral("org.keepassxc.KeePassXC"),
                   ClipboardCaptureOrigin::Screenshot, false},
        IgnoreCase{"manual_capture", QStringLiteral("org.keepassxc.KeePassXC"),
                   ClipboardCaptureOrigin::Manual, false},
        IgnoreCase{"no_source_application", std::nullopt, ClipboardCaptureOrigin::Clipboard, false},
        IgnoreCase{"empty_source_application", QString(), ClipboardCaptureOrigin::Clipboard, false},
        IgnoreCase{"other_case", QStringLiteral("org.keepassxc.keepassxc"),
                   ClipboardCaptureOrigin::Clipboard, false},
        IgnoreCase{"surrounding_space", QStringLiteral(" org.keepassxc.KeePassXC"),
                   ClipboardCaptureOrigin::Clipboard, false},
        IgnoreCase{"other_application", QStringLiteral("gedit"), ClipboardCaptureOrigin::Clipboard,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingBlacklistTest, AddingTrimsAndRefusesDuplicates) {
  EXPECT_TRUE(
      blacklist.add(QStringLiteral("  org.keepassxc.KeePassXC \n"), QStringLiteral(" KeePassXC ")));
  EXPECT_EQ(store.saves, 1);
  // An ASSERT, because the lines below index the first row.
  ASSERT_EQ(blacklist.blacklistedApps().size(), 1);
  EXPECT_EQ(blacklist.blacklistedApps()[0].bundleId, QStringLiteral("org.keepassxc.KeePassXC"));
  EXPECT_EQ(blacklist.blacklistedApps()[0].appName, QStringLiteral("KeePassXC"));
  // Equality can be exact since the date comes from the injected clock, which the test does not
  // move in between.
  EXPECT_EQ(blacklist.blacklistedApps()[0].addedDate, store.clock.now());

  EXPECT_FALSE(blacklist.add(QStringLiteral("org.keepassxc.KeePassXC"), "Again"));
  // The duplicate check works on the trimmed id, so padding does not get a second row in. A
  // refused add leaves the save count at 1.
  EXPECT_FALSE(blacklist.add(QStringLiteral(" org.keepassxc.KeePassXC "), "Again"));
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(store.saves, 1);
}

// The first id trims to nothing; the second equals the own id handed to the constructor. Both are
// turned down without a save.
TEST_F(RecordingBlacklistTest, AddingRefusesEmptyIdsAndOlvu) {
  EXPECT_FALSE(blacklist.add(QStringLiteral(" \t "), QStringLiteral("Blank")));
  EXPECT_FALSE(blacklist.add(test::kOwnBundleId, QStringLiteral("Olvu")));
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(store.saves, 0);
}

TEST_F(RecordingBlacklistTest, AnEmptyNameStoresTheIdAndTheNewestComesFirst) {
  EXPECT_TRUE(blacklist.add(QStringLiteral("first"), QStringLiteral("First")));
  // Gives the rows the dates 12:00 and 12:01. With equal dates the newest-first order would not
  // decide between them.
  store.clock.advance(std::chrono::minutes(1));
  // The name trims to nothing, so the id takes its place.
  EXPECT_TRUE(blacklist.add(QStringLiteral("second"), QStringLiteral("  ")));
  EXPECT_EQ(bundleIds(blacklist.blacklistedApps()), (QStringList{"second", "first"}));
  EXPECT_EQ(blacklist.blacklistedApps()[0].appName, QStringLiteral("second"));
}

TEST_F(RecordingBlacklistTest, AddingCachesTheIcon) {
  ApplicationIconCache icons(store.dir.file(QStringLiteral("icons")),
                             [](const QString& name, int size) {
                               // A null image tells the cache that the theme has no icon of this
                               // name.
                               if (name != QLatin1String("gedit-icon")) return QImage();
                               QImage image(size, size, QImage::Format_ARGB32);
                               image.fill(Qt::blue);
                               return image;
                             });
  // A second blacklist over the same context, since the fixture's own one has no icon cache. The
  // cache is declared earlier and so outlives it.
  RecordingBlacklist withIcons(*store.context, store.clock, test::kOwnBundleId, &icons);
  QSignalSpy cached(&icons, &ApplicationIconCache::iconCached);
  QImage given(16, 16, QImage::Format_ARGB32);
  given.fill(Qt::green);
  EXPECT_TRUE(withIcons.add(QStringLiteral("given"), "Given", given));
  EXPECT_TRUE(
      withIcons.add(QStringLiteral("gedit"), "Gedit", QImage(), QStringLiteral("gedit-icon")));
  EXPECT_TRUE(withIcons.add(QStringLiteral("iconless"), "Iconless"));
  EXPECT_EQ(icons.icon(QStringLiteral("given")).size(), QSize(16, 16));
  // The lookup draws a square of the size it is asked for, so 64x64 corresponds to a request at
  // 64. The image passed in directly keeps its 16x16.
  EXPECT_EQ(icons.icon(QStringLiteral("gedit")).size(), QSize(64, 64));
  EXPECT_TRUE(icons.icon(QStringLiteral("iconless")).isNull());
  // Three adds succeed but two icons are announced: an application without an icon is still added,
  // and nothing is cached for it.
  ASSERT_EQ(cached.count(), 2);
  EXPECT_EQ(cached[0][0].toString(), QStringLiteral("given"));
  EXPECT_EQ(cached[1][0].toString(), QStringLiteral("gedit"));
}

TEST_F(RecordingBlacklistTest, RemovingTrimsAndIgnoresUnknownIds) {
  addRow("gedit", "Gedit", 2);
  addRow("firefox", "Firefox", 1);
  blacklist.refresh();

  // An id that is not listed and one that trims to nothing both leave the store alone, without
  // even an empty save.
  blacklist.remove(QStringLiteral("unknown"));
  blacklist.remove(QStringLiteral("   "));
  EXPECT_EQ(store.saves, 0);
  EXPECT_EQ(rows().size(), 2u);

  blacklist.remove(QStringLiteral(" gedit\n"));
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(bundleIds(blacklist.blacklistedApps()), QStringList{"firefox"});
  EXPECT_EQ(rows().size(), 1u);
}

// Two rows with one id have to be inserted directly, as add refuses the second. One row survives
// the removal, so the id must stay in the set; taking it out would make the mirror disagree with
// the store.
TEST_F(RecordingBlacklistTest, RemovingDeletesOnlyTheFirstOfDuplicateRows) {
  addRow("gedit", "Gedit", 2);
  addRow("gedit", "Gedit again", 1);
  blacklist.refresh();
  blacklist.remove(QStringLiteral("gedit"));
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_TRUE(blacklist.blacklistedBundleIDs().contains(QStringLiteral("gedit")));
}

struct DesktopIdCase {
  const char* name;
  QString path;
  QString id;
};

class DesktopFileIdTest : public ::testing::TestWithParam<DesktopIdCase> {};

// Below a root the id is the relative path with its separators turned into dashes, so
// kde4/kate.desktop becomes kde4-kate. Outside the roots the file name alone counts. Just the last
// suffix is dropped: my.app.desktop gives my.app. An empty id means the path names no usable
// desktop file.
TEST_P(DesktopFileIdTest, IdOfAChosenFile) {
  const QStringList roots{QStringLiteral("/home/u/.local/share/applications"),
                          QStringLiteral("/usr/share/applications")};
  EXPECT_EQ(RecordingBlacklist::desktopFileId(GetParam().path, roots), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopFileIdTest,
    ::testing::Values(
        DesktopIdCase{"system", "/usr/share/applications/org.gnome.gedit.desktop",
                      "org.gnome.gedit"},
        DesktopIdCase{"nested", "/usr/share/applications/kde4/kate.desktop", "kde4-kate"},
        DesktopIdCase{"user", "/home/u/.local/share/applications/my.app.desktop", "my.app"},
        DesktopIdCase{"elsewhere", "/opt/tools/share/tool.desktop", "tool"},
        DesktopIdCase{"not_a_desktop_file", "/usr/share/applications/readme.txt", ""},
        DesktopIdCase{"only_suffix", "/opt/.desktop", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingBlacklistTest, AddingAChosenDesktopFile) {
  const QString path =
      store.dir.write(QStringLiteral("apps/org.example.Vault.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Vault\nExec=vault %U\nIcon=vault\n");
  // Empty until the callback runs, which keeps "no answer yet" apart from the answer false.
  std::optional<bool> answer;
  blacklist.addDesktopFile(path, nullptr, [&](bool added) { answer = added; });
  // The answer may come after the call has returned, so the test waits for it before reading the
  // value.
  ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
  ASSERT_EQ(blacklist.blacklistedApps().size(), 1);
  EXPECT_EQ(blacklist.blacklistedApps()[0].bundleId, QStringLiteral("org.example.Vault"));
  EXPECT_EQ(blacklist.blacklistedApps()[0].appName, QStringLiteral("Vault"));

  // The same file again, a file that is not an application and a missing file add nothing.
  const QString link = store.dir.write(QStringLiteral("apps/site.desktop"),
                                       "[Desktop Entry]\nType=Link\nName=Site\nURL=https://x\n");
  for (const QString& chosen : {path, link, store.dir.file(QStringLiteral("apps/none.desktop"))}) {
    // Without the reset the wait would end at once on the previous file's answer.
    answer.reset();
    blacklist.addDesktopFile(chosen, nullptr, [&](bool added) { answer = added; });
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer) << chosen.toStdString();
  }
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(RecordingBlacklistTest, ChoosingOlvusOwnDesktopFileAddsNothing) {
  // The file is a proper application entry and its name without the suffix equals the own id, so
  // the id is what leads to the refusal.
  const QString path = store.dir.write(QStringLiteral("com.brinmoor.olvu.desktop"),
                                       "[Desktop Entry]\nType=Application\nName=Olvu\nExec=olvu\n");
  std::optional<bool> answer;
  blacklist.addDesktopFile(path, nullptr, [&](bool added) { answer = added; });
  ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(rows().empty());
}

} // namespace
} // namespace olvu
