/*
 * Checks how SettingsLoad::resolve turns a stored settings row into two results, the values to
 * show and the row to keep, with a flag that tells whether that row has changed. The tests build
 * an AppSettings, pass it to resolve with a SettingsLoadInputs, and compare shown, row and
 * rowChanged, since a value can be corrected in one and left alone in the other. The table test
 * reaches fields by schema name; the others set members directly. The time, the known pet
 * identifiers and the migration markers come from the inputs, so a test can fix them.
 */
#include "settings/settings_load.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace olvu {
namespace {

// A fixed instant for inputs.now, so the expiry cases give the same result on any day.
const QDateTime kNow = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

// Inputs for a row whose one-time migrations have already run, so a test sees just the ordinary
// repairs. desiredSyncProvider and armLockAfterSystemRestart stay at their defaults; the tests
// about them set them on the returned copy.
SettingsLoadInputs migratedInputs() {
  SettingsLoadInputs inputs;
  inputs.imageCompressionMigrationApplied = true;
  inputs.searchModeOrderMigrationApplied = true;
  inputs.now = kNow;
  // With "birthday" as the one known identifier, the table's "birthday" survives, while "unknown"
  // is shown as an empty text and removed from the row.
  inputs.isPetDecorationIdentifier = [](const QString& id) { return id == "birthday"; };
  return inputs;
}

// Going through the schema lets one table cover fields of different types as QVariant. A field
// without a value reads as an invalid QVariant, which equals kAbsent.
QVariant read(const AppSettings& settings, const char* field) {
  const int index = AppSettings::schema().indexOf(QLatin1StringView(field));
  EXPECT_GE(index, 0) << field;
  return AppSettings::schema().attributes[size_t(index)].read(settings);
}

// Writing kAbsent leaves the field without a value. ASSERT_GE needs a void function, and it leaves
// this helper before a negative index can reach the attributes.
void write(AppSettings& settings, const char* field, const QVariant& value) {
  const int index = AppSettings::schema().indexOf(QLatin1StringView(field));
  ASSERT_GE(index, 0) << field;
  AppSettings::schema().attributes[size_t(index)].write(settings, value);
}

const QVariant kAbsent;
// Recognised by comparing values, so it must be a text that no case uses as a real row value.
const QVariant kUnchanged = QStringLiteral("<as stored>");

// One stored value, what the mirror shows, and what the row holds afterwards.
struct RepairCase {
  const char* field;
  QVariant stored; // kAbsent: the field is absent
  // Can differ from row: a card text size of 25 is shown as 20 while the row keeps 25, and a
  // password unlock stored as true is still shown as true while the row becomes false.
  QVariant shown;
  QVariant row; // kUnchanged: the row keeps the stored value and is not saved for it
};

// There are two kinds of repair. For fields such as pasteShortcut and maxOCRPDFPageCount, a bad
// value is replaced in what is shown and the row is left alone; for others, such as panelOpacity,
// the corrected value goes into the row too. Moving a field from one kind to the other changes
// whether a load marks the row as changed.
TEST(SettingsLoadTest, StoredRowFixtures) {
  // One second on each side of now, with now itself as a third case: a hidden-until time equal to
  // now is cleared like a past one, and only a later time is kept.
  const QDateTime past = kNow.addSecs(-1);
  const QDateTime future = kNow.addSecs(1);
  // Being in range is not enough to be kept: panelOpacity 8 becomes 1 and a corner radius of 30
  // becomes 20, while 150 and 55 are cut to the limits 100 and 40. Panel background texts are
  // trimmed before they are judged, but the search foreground keeps its surrounding spaces.
  const RepairCase cases[] = {
      // plain shortcuts: canonical label shown, row untouched
      {"pasteShortcut", "⇧⌘V", "⌘⇧V", kUnchanged},
      {"pasteShortcut", "V", "⌘⇧V", kUnchanged},
      {"noteShortcut", kAbsent, "⌃⌥N", kUnchanged},
      {"quickPasteEditShortcut", "", "⌘E", kUnchanged},
      // migrated shortcuts: legacy, blank and absent texts become the default in the row
      {"recentApplicationsShortcut", " ⌃⌘A \n", "⌃⌥X", "⌃⌥X"},
      {"recentApplicationsShortcut", "⇧⌃K", "⌃⇧K", kUnchanged},
      {"recentApplicationsShortcut", "⌃", "⌃⌥X", kUnchanged},
      {"quickPastePasteFilePathShortcut", "⌥L", "⌘P", "⌘P"},
      {"quickPasteDeleteShortcut", kAbsent, "⌘⌫", "⌘⌫"},
      {"quickPasteShareShortcut", "  ", "⌘⇧S", "⌘⇧S"},
      {"quickPasteShareShortcut", "⌃s", "⌃S", kUnchanged}, // legacy match is case-sensitive
      {"quickPastePreviewShortcut", "⌘P", "Space", kUnchanged},
      // storage and search
      {"storeIOSClipboardContent", kAbsent, true, true},
      {"storeIOSClipboardContent", false, false, kUnchanged},
      {"maxIndexedFileSizeMB", 0, 20, kUnchanged},
      {"maxOCRPDFPageCount", -3, 15, kUnchanged},
      {"fileSearchScopeModeRaw", kAbsent, "fullDiskAccess", "fullDiskAccess"},
      {"fileSearchScopeModeRaw", "AccessibleDirectories", "fullDiskAccess", "fullDiskAccess"},
      {"fileSearchScopeModeRaw", "accessibleDirectories", "accessibleDirectories", kUnchanged},
      // panel values
      {"panelOpacity", 8, 1, 1},
      {"panelOpacity", 150, 100, 100},
      {"panelOpacity", -5, 0, 0},
      {"quickPasteWindowCornerRadius", 16, 20, 20},
      {"quickPasteWindowCornerRadius", 30, 20, 20},
      {"quickPasteWindowCornerRadius", 55, 40, 40},
      {"quickPasteWindowCornerRadius", kAbsent, 20, 20},
      {"quickPasteCardTextSize", 25, 20, kUnchanged},
      {"quickPastePreviewTextSize", 11.0, 12.0, 12.0},
      {"quickPastePreviewTextSize", 30.0, 28.0, 28.0},
      {"quickPastePanelTintOpacity", 12, 10, 10},
      {"quickPasteDarkPanelOpacity", kAbsent, 1, 1},
      {"quickPasteColorModeRaw", "Dark", "system", "system"},
      // colours
      {"quickPastePanelBgColor", " d5d5d5\n", "F1F7FF", "F1F7FF"},
      {"quickPastePanelBgColor", " abcdef ", "abcdef", "abcdef"},
      {"quickPasteCardTopBarColor", "9297A4", "B7BEC3", "B7BEC3"},
      {"quickPasteDarkCardTopBarColor", kAbsent, "000000", "000000"},
      {"quickPasteSearchForegroundColor", " 123456 ", " 123456 ", kUnchanged},
      {"quickPasteSearchForegroundColor", "", "2F2A2F", kUnchanged},
      {"stackPanelBgColor", "", "D5D5D5", kUnchanged},
      // sound, privacy, floating tools, lock
      {"quickPasteSoundVolume", 300, 100, 100},
      {"enableQuickPasteSound", kAbsent, true, kUnchanged},
      {"enableDelayedClipboardDeletion", kAbsent, true, true},
      {"enableDelayedClipboardDeletion", false, false, kUnchanged},
      {"enableSensitiveContentMasking", kAbsent, true, true},
      {"magicFollowDurationRaw", "15", "10", "10"},
      {"magicFollowDurationRaw", "always", "always", kUnchanged},
      {"quickPasteLockArmed", kAbsent, false, kUnchanged},
      {"lockQuickPasteOnSystemRestart", kAbsent, false, false},
      {"quickPastePasswordUnlockEnabled", true, true, false},
      {"quickPasteTouchIDUnlockEnabled", kAbsent, kAbsent, false},
      // desktop pet
      {"enableDesktopPet", kAbsent, true, true},
      {"enableDesktopPet", false, false, kUnchanged},
      {"desktopPetReactsToClipboard", kAbsent, true, true},
      {"desktopPetReactsToClipboard", false, false, kUnchanged},
      {"desktopPetAutoHideAtEdge", kAbsent, true, true},
      {"desktopPetAutoHideAtEdge", false, false, kUnchanged},
      {"desktopPetFollowsKeyboard", kAbsent, true, true},
      {"desktopPetFollowsKeyboard", false, false, kUnchanged},
      {"desktopPetClickToPaste", kAbsent, true, true},
      {"desktopPetClickToPaste", false, false, kUnchanged},
      {"desktopPetDoubleClickOpensQuickPaste", kAbsent, true, true},
      {"desktopPetDoubleClickOpensQuickPaste", false, false, kUnchanged},
      {"desktopPetScale", 9.0, 6.0, 6.0},
      {"desktopPetTintColor", " #a1b2c3 ", "A1B2C3", "A1B2C3"},
      {"desktopPetTintColor", "###", "08090B", "08090B"},
      {"desktopPetOpacity", -1, 0, 0},
      {"desktopPetEyeExpressionRaw", "Cool", "regular", "regular"},
      {"desktopPetSuperFansCrownEnabled", kAbsent, false, false},
      {"desktopPetEmojiDebugSelection", "birthday", "birthday", kUnchanged},
      {"desktopPetEmojiDebugSelection", "unknown", "", kAbsent},
      {"desktopPetHiddenUntil", past, kAbsent, kAbsent},
      {"desktopPetHiddenUntil", kNow, kAbsent, kAbsent},
      {"desktopPetHiddenUntil", future, future, kUnchanged},
  };
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 stored %2").arg(c.field, c.stored.toString()).toStdString());
    // A new default row for each case, with one field set. A default row needs no repair of its
    // own, so rowChanged can be put down to that field.
    AppSettings stored;
    write(stored, c.field, c.stored);
    const SettingsLoadResult result = SettingsLoad::resolve(stored, migratedInputs());
    EXPECT_EQ(read(result.shown, c.field), c.shown);
    const bool unchanged = c.row == kUnchanged;
    EXPECT_EQ(read(result.row, c.field), unchanged ? c.stored : c.row);
    EXPECT_EQ(result.rowChanged, !unchanged);
  }
}

// A default row must already satisfy the repairs and both migrations, or a new user's row would be
// marked as changed by its first load. The markers start unset so that the migrations are due.
TEST(SettingsLoadTest, FreshRowShowsDefaultsWithoutSaving) {
  SettingsLoadInputs inputs = migratedInputs();
  inputs.imageCompressionMigrationApplied = false;
  inputs.searchModeOrderMigrationApplied = false;
  const SettingsLoadResult result = SettingsLoad::resolve(AppSettings(), inputs);
  EXPECT_FALSE(result.rowChanged);
  // Both markers come back set although the row had nothing to migrate.
  EXPECT_TRUE(result.imageCompressionMigrationApplied);
  EXPECT_TRUE(result.searchModeOrderMigrationApplied);
  const AppSettings fresh;
  for (const auto& attribute : AppSettings::schema().attributes) {
    const char* name = attribute.description.name;
    if (QLatin1StringView(name) == "desktopPetEmojiDebugSelection") continue; // none shows ""
    // A field without a value in the default row gives nothing to compare with; the load may show
    // a default for it.
    if (!attribute.read(fresh).isValid()) continue;
    EXPECT_EQ(attribute.read(result.shown), attribute.read(fresh)) << name;
  }
}

// An absent or empty preview background takes the panel colour of its own theme, in the row as
// well as on screen. The two panels have different colours, so taking the one of the wrong theme
// would be noticed.
TEST(SettingsLoadTest, PreviewBackgroundFollowsResolvedPanelBackground) {
  AppSettings stored;
  stored.quickPastePanelBgColor = "C0FFEE";
  stored.quickPastePreviewBgColor = std::nullopt;
  stored.quickPasteDarkPanelBgColor = "FFFFFF"; // no legacy values for dark colours
  stored.quickPasteDarkPreviewBgColor = "";
  const auto result = SettingsLoad::resolve(stored, migratedInputs());
  EXPECT_EQ(result.shown.quickPastePreviewBgColor, "C0FFEE");
  EXPECT_EQ(result.row.quickPastePreviewBgColor, "C0FFEE");
  EXPECT_EQ(result.shown.quickPasteDarkPreviewBgColor, "FFFFFF");
  EXPECT_EQ(result.row.quickPasteDarkPreviewBgColor, "FFFFFF");
  EXPECT_TRUE(result.rowChanged);
}

// With the markers unset, a stored false for compression becomes true and the legacy order is
// rewritten with clipboard first. With them set, the same stored values must survive, or a load
// would undo what the user has chosen since.
TEST(SettingsLoadTest, OneTimeMigrationsRunOnlyBeforeTheirMarkers) {
  const QString legacyOrder = "application,file,clipboard";
  struct Case {
    bool markersSet;
    bool compression;
    QString order;
    bool changed;
  };
  for (const Case& c : {Case{false, true, "clipboard,application,file", true},
                        Case{true, false, legacyOrder, false}}) {
    AppSettings stored;
    stored.enableImageCompression = false;
    stored.quickPasteSearchModeOrderRaw = legacyOrder;
    SettingsLoadInputs inputs = migratedInputs();
    inputs.imageCompressionMigrationApplied = c.markersSet;
    inputs.searchModeOrderMigrationApplied = c.markersSet;
    const auto result = SettingsLoad::resolve(stored, inputs);
    EXPECT_EQ(result.shown.enableImageCompression, c.compression);
    EXPECT_EQ(result.row.enableImageCompression, c.compression);
    EXPECT_EQ(result.shown.quickPasteSearchModeOrderRaw, c.order);
    EXPECT_EQ(result.row.quickPasteSearchModeOrderRaw, c.order);
    EXPECT_EQ(result.rowChanged, c.changed);
  }
}

// The desired provider is laid over the stored one in the result alone; the row keeps "local" and
// does not count as changed.
TEST(SettingsLoadTest, SyncProviderPrefersTheDesiredProviderWithoutTouchingTheRow) {
  AppSettings stored;
  stored.setSyncProvider(SyncProvider::Local);
  SettingsLoadInputs inputs = migratedInputs();
  EXPECT_EQ(SettingsLoad::resolve(stored, inputs).syncProvider(), SyncProvider::Local);
  inputs.desiredSyncProvider = SyncProvider::ICloud;
  const auto result = SettingsLoad::resolve(stored, inputs);
  EXPECT_EQ(result.syncProvider(), SyncProvider::ICloud);
  EXPECT_EQ(result.row.syncProviderRaw, "local");
  EXPECT_FALSE(result.rowChanged);
}

// Two switches are stored as show and read as hide, so they are inverted: Apple apps stored as
// shown gives hideSystemApps false. An absent running-apps switch counts as not shown, while an
// absent today-installed switch counts as shown.
TEST(SettingsLoadTest, BrowserSwitchesAndRestartLock) {
  AppSettings stored;
  stored.quickPasteApplicationsBrowserShowTodayInstalledSection = std::nullopt;
  stored.quickPasteApplicationsBrowserShowAppleApps = true;
  stored.quickPasteApplicationsBrowserShowRunningApps = std::nullopt;
  SettingsLoadInputs inputs = migratedInputs();
  // The hook gets the row by reference, so the lock it arms has to turn up in result.row.
  inputs.armLockAfterSystemRestart = [](AppSettings& row) {
    row.quickPasteLockArmed = true;
    return true;
  };
  const auto result = SettingsLoad::resolve(stored, inputs);
  EXPECT_TRUE(result.showTodayInstalledSection());
  EXPECT_FALSE(result.hideSystemApps());
  EXPECT_TRUE(result.hideRunningApps());
  EXPECT_EQ(result.row.quickPasteApplicationsBrowserShowTodayInstalledSection, std::nullopt);
  EXPECT_EQ(result.row.quickPasteLockArmed, true);
  EXPECT_TRUE(result.rowChanged);
}

TEST(SettingsLoadTest, PetPlacementsAreReadFromTheRow) {
  AppSettings stored;
  // Screen B has the dock edge "top", and its entry is dropped while A is kept, so one bad entry
  // does not cost the others. The stored text is not rewritten for it.
  stored.desktopPetSavedPlacementsData =
      R"([{"screenID":"A","x":1,"y":2,"dockEdge":"left"},{"screenID":"B","x":3,"y":4,"dockEdge":"top"}])";
  stored.desktopPetLastScreenID = "A";
  const auto result = SettingsLoad::resolve(stored, migratedInputs());
  ASSERT_EQ(result.pet.placements.size(), 1);
  EXPECT_EQ(result.pet.placements.value("A"),
            (DesktopPetPlacement{1, 2, DesktopPetDockEdge::Left}));
  EXPECT_EQ(result.pet.lastScreenID, "A");
  EXPECT_FALSE(result.rowChanged);
}

} // namespace
} // namespace olvu
