#include "app_model_fixture.h"

#include "app/quick_paste_preview_services.h"
#include "app/settings_row_writer.h"
#include "foundation/persistence/model_context.h"
#include "settings/settings_access.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;
using test::saveSettingsAndSettle;

const QString kCompressionMarker = QStringLiteral("olvu.migration.imageCompressionDefaultOn");

AppSettings storedRow(AppModelHarness& h) {
  auto context = h.container->makeContext().value();
  return SettingsAccess::fetchSettings(*context).object;
}

// The settings table's schema on the main connection (the stores are attached there).
QString settingsTriggerName(AppModel& model) {
  auto rows = model.modelContext()->queryRows(
      QStringLiteral("SELECT schema FROM pragma_table_list WHERE name = 'ZAPPSETTINGS'"));
  const QString schema =
      rows && !rows->empty() ? rows->front().value(0).toString() : QStringLiteral("main");
  return schema + QStringLiteral(".refuse_settings");
}

// Every connection's update of the settings row fails from here on (a trigger in the file).
void refuseSettingsWrites(AppModel& model) {
  ASSERT_TRUE(model.modelContext()->databaseForTesting().exec(
      QStringLiteral("CREATE TRIGGER ") + settingsTriggerName(model) +
      QStringLiteral(" BEFORE UPDATE ON ZAPPSETTINGS BEGIN SELECT RAISE(ABORT, 'refused'); END")));
}

void storeRow(AppModelHarness& h, const std::function<void(AppSettings&)>& change) {
  auto context = h.container->makeContext().value();
  SettingsAccess::changeSettings(*context, change);
}

TEST(AppModelSettingsTest, LoadRunsTheOneTimeMigrationOnceAndSavesOnlyARepairedRow) {
  struct Case {
    bool markerSet;
    bool wantCompression;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    AppModelHarness h;
    storeRow(h, [](AppSettings& row) {
      row.enableImageCompression = false;
      row.pasteShortcut = QStringLiteral("⇧⌘V"); // shown canonically, the row keeps its text
    });
    if (c.markerSet) h.defaults->set(kCompressionMarker, true);
    AppModel& model = h.build();
    h.settle();
    EXPECT_EQ(model.enableImageCompression(), c.wantCompression) << c.markerSet;
    EXPECT_EQ(h.monitor.imageCompression, c.wantCompression) << c.markerSet;
    EXPECT_EQ(storedRow(h).enableImageCompression, c.wantCompression) << c.markerSet;
    EXPECT_EQ(model.pasteShortcut(), QStringLiteral("⌘⇧V"));
    EXPECT_EQ(storedRow(h).pasteShortcut, QStringLiteral("⇧⌘V"));
    EXPECT_EQ(h.defaults->boolean(kCompressionMarker), true);
  }
}

TEST(AppModelSettingsTest, SaveStoresTheEditAndRunsItsSideEffects) {
  AppModelHarness h;
  h.defaults->set(kCompressionMarker, true);
  AppModel& model = h.build();
  h.settle();
  h.recording.clear();

  SettingsSaveEdit edit;
  edit.enableImageCompression = false;
  edit.panelOpacity = 140;
  ASSERT_TRUE(saveSettingsAndSettle(h, edit));

  EXPECT_FALSE(model.enableImageCompression());
  EXPECT_EQ(model.panelOpacity(), 100);
  EXPECT_FALSE(h.monitor.imageCompression);
  const AppSettings row = storedRow(h);
  EXPECT_EQ(row.enableImageCompression, false);
  EXPECT_EQ(row.panelOpacity, 100);
  EXPECT_FALSE(model.settingsSaveFailed());
  // The features run their part once the row is stored; no search limit changed.
  // (Any store save is followed by the model's refresh, the settings row's too.)
  EXPECT_EQ(h.recording.phases().count(QStringLiteral("settingsSaved")), 1);
  EXPECT_EQ(h.recording.phases().value(0), QStringLiteral("settingsSaved"));
  ASSERT_TRUE(h.recording.lastSave);
  EXPECT_FALSE(h.recording.lastSave->searchLimitsChanged);
  EXPECT_FALSE(h.recording.lastSave->syncProviderChanged);
}

TEST(AppModelSettingsTest, TheFeaturesHearWhatTheSaveChanged) {
  struct Case {
    const char* name;
    std::function<void(SettingsSaveEdit&)> edit;
    bool syncProviderChanged;
    bool searchLimitsChanged;
  };
  const Case cases[] = {
      {"appearance only", [](SettingsSaveEdit& e) { e.panelOpacity = 50; }, false, false},
      {"another provider", [](SettingsSaveEdit& e) { e.syncProvider = SyncProvider::ICloud; }, true,
       false},
      {"an OCR limit", [](SettingsSaveEdit& e) { e.maxOCRImageSizeMB = 3; }, false, true},
  };
  for (const Case& c : cases) {
    AppModelHarness h;
    h.build();
    h.settle();
    SettingsSaveEdit edit;
    c.edit(edit);
    ASSERT_TRUE(saveSettingsAndSettle(h, edit)) << c.name;
    ASSERT_TRUE(h.recording.lastSave) << c.name;
    EXPECT_EQ(h.recording.lastSave->syncProviderChanged, c.syncProviderChanged) << c.name;
    EXPECT_EQ(h.recording.lastSave->searchLimitsChanged, c.searchLimitsChanged) << c.name;
  }
}

TEST(AppModelSettingsTest, AnIndexedSizeLimitReindexesOnceAndTheSameValueAgainNever) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  int reindexes = 0;
  for (int save = 0; save < 2; ++save) {
    h.recording.lastSave.reset();
    SettingsSaveEdit edit;
    edit.maxIndexedFileSizeMB = 50;
    ASSERT_TRUE(saveSettingsAndSettle(h, edit));
    if (h.recording.lastSave && h.recording.lastSave->searchLimitsChanged) ++reindexes;
  }
  EXPECT_EQ(model.maxIndexedFileSizeMB(), 50);
  EXPECT_EQ(reindexes, 1);
}

TEST(AppModelSettingsTest, FailedSaveShowsTheStoredValuesAgainAndSkipsTheSideEffects) {
  AppModelHarness h;
  h.defaults->set(kCompressionMarker, true);
  AppModel& model = h.build();
  h.settle();
  h.recording.clear();
  const qint64 opacityBefore = model.panelOpacity();
  refuseSettingsWrites(model);

  SettingsSaveEdit edit;
  edit.panelOpacity = 40;
  edit.enableImageCompression = false;
  EXPECT_FALSE(saveSettingsAndSettle(h, edit));

  EXPECT_EQ(model.panelOpacity(), opacityBefore);
  EXPECT_TRUE(model.enableImageCompression());
  EXPECT_TRUE(h.monitor.imageCompression);
  EXPECT_TRUE(model.settingsSaveFailed());
  EXPECT_FALSE(h.recording.phases().contains(QStringLiteral("settingsSaved")));
  EXPECT_EQ(storedRow(h).panelOpacity, AppSettings().panelOpacity);
  EXPECT_FALSE(model.modelContext()->hasChanges());
}

// The preview's smaller and larger text buttons store the size: a model built again over the
// same store shows it; a size out of range is stored clamped.
TEST(AppModelSettingsTest, ThePreviewTextSizeIsStoredAndShownAfterARestart) {
  struct Case {
    double asked;
    double kept;
  };
  for (const Case c : {Case{20.0, 20.0}, Case{30.0, 28.0}, Case{11.0, 12.0}}) {
    AppModelHarness h;
    AppModel& model = h.build();
    h.settle();
    QuickPastePreviewSetup::services(model).setTextSize(c.asked);
    h.settle();
    EXPECT_EQ(model.quickPastePreviewTextSize(), c.kept) << c.asked;
    EXPECT_EQ(storedRow(h).quickPastePreviewTextSize, std::optional(c.kept)) << c.asked;
    EXPECT_FALSE(model.settingsSaveFailed()) << c.asked;

    h.model.reset();
    AppModel& again = h.build();
    h.settle();
    EXPECT_EQ(again.quickPastePreviewTextSize(), c.kept) << c.asked;
  }
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

TEST(AppModelSettingsTest, AFailedSingleSettingSaveShowsTheStoredValueAndTheFailure) {
  struct Case {
    const char* name;
    std::function<void(AppModel&)> change;
    std::function<qint64(const AppModel&)> shown;
    qint64 stored; // the row's value, which the mirror must show again
  };
  const std::vector<Case> cases = {
      {"sound", [](AppModel& m) { m.settingsRow().setQuickPasteSoundEnabled(false); },
       [](const AppModel& m) { return qint64(m.enableQuickPasteSound()); }, 1},
      {"volume", [](AppModel& m) { m.settingsRow().setQuickPasteSoundVolume(70); },
       [](const AppModel& m) { return m.quickPasteSoundVolume(); }, 2},
      {"delayed deletion",
       [](AppModel& m) { m.settingsRow().setDelayedClipboardDeletionEnabled(false); },
       [](const AppModel& m) { return qint64(m.enableDelayedClipboardDeletion()); }, 1},
      {"masking", [](AppModel& m) { m.settingsRow().setSensitiveContentMaskingEnabled(false); },
       [](const AppModel& m) { return qint64(m.enableSensitiveContentMasking()); }, 1},
  };
  for (const Case& c : cases) {
    AppModelHarness h;
    AppModel& model = h.build();
    h.settle();
    refuseSettingsWrites(model);
    c.change(model);
    h.settle();
    EXPECT_EQ(c.shown(model), c.stored) << c.name;
    EXPECT_TRUE(model.settingsSaveFailed()) << c.name;
    EXPECT_FALSE(model.modelContext()->hasChanges()) << c.name;

    // Once the store takes writes again, the next change is shown and clears the failure.
    ASSERT_TRUE(model.modelContext()->databaseForTesting().exec(QStringLiteral("DROP TRIGGER ") +
                                                                settingsTriggerName(model)));
    c.change(model);
    h.settle();
    EXPECT_NE(c.shown(model), c.stored) << c.name;
    EXPECT_FALSE(model.settingsSaveFailed()) << c.name;
  }
}

// Another connection holding the store's write lock (the history's work after a start, no
// exclusive job announced): a setting's own control and the shared save return while the lock
// is still held, with their values shown; the row gets both once the lock is let go.
TEST(AppModelSettingsTest, AWriteWhileAnotherConnectionHoldsTheLockLandsAfterIt) {
  AppModelHarness h;
  h.defaults->set(kCompressionMarker, true);
  AppModel& model = h.build();
  h.settle();
  auto other = h.container->makeContext().value();
  ASSERT_TRUE(other->beginTransaction());
  ASSERT_TRUE(other->queryRows(QStringLiteral("UPDATE ZAPPSETTINGS SET ZMAXSTORAGEITEMS = 30")));

  std::optional<bool> saved;
  model.settingsRow().setQuickPasteSoundEnabled(false);
  SettingsSaveEdit edit;
  edit.quickPasteWindowCornerRadius = 7;
  model.settingsRow().saveSettings(edit, [&saved](bool answer) { saved = answer; });
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Back on the GUI thread while the other connection still has the lock.
  EXPECT_FALSE(model.enableQuickPasteSound());
  EXPECT_EQ(model.quickPasteWindowCornerRadius(), 7);
  EXPECT_EQ(saved, std::nullopt) << "answered before the row could be written";
  EXPECT_NE(storedRow(h).quickPasteWindowCornerRadius, 7);

  ASSERT_TRUE(other->save());
  h.settle();
  EXPECT_EQ(saved, true);
  EXPECT_FALSE(model.settingsSaveFailed());
  const AppSettings row = storedRow(h);
  EXPECT_EQ(row.enableQuickPasteSound, std::optional(false));
  EXPECT_EQ(row.quickPasteWindowCornerRadius, 7);
  EXPECT_EQ(row.maxStorageItems, 30) << "the other connection's change stays";
}

// While an exclusive job keeps the store's write lock on its own connection, a setting's own
// control and the shared save show their values at once and store the row after the job, in
// order; neither waits on the lock nor reports a failed save.
TEST(AppModelSettingsTest, SettingsChangedWhileTheStoreIsHeldAreStoredAfterTheJob) {
  AppModelHarness h;
  h.defaults->set(kCompressionMarker, true);
  AppModel& model = h.build();
  h.settle();
  auto job = h.container->makeContext().value();
  {
    StoreWriteGate::Hold hold = model.storeWriteGate().hold();
    ASSERT_TRUE(job->beginTransaction());
    ASSERT_TRUE(job->queryRows("UPDATE ZAPPSETTINGS SET ZPANELOPACITY = 90"));
    model.settingsRow().setQuickPasteSoundEnabled(false);
    SettingsSaveEdit edit;
    edit.panelOpacity = 40;
    model.settingsRow().saveSettings(edit);
    EXPECT_FALSE(model.enableQuickPasteSound());
    EXPECT_EQ(model.panelOpacity(), 40);
    ASSERT_TRUE(job->save());
  }
  h.settle();
  EXPECT_FALSE(model.settingsSaveFailed());
  const AppSettings row = storedRow(h);
  EXPECT_EQ(row.enableQuickPasteSound, std::optional(false));
  EXPECT_EQ(row.panelOpacity, 40) << "the edit is stored after the job";
}

} // namespace
} // namespace olvu
