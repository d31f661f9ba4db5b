/*
 * Runs a whole AppModel over fakes and checks how its parts work together, from construction to
 * captures and settings. A test prepares the harness first (defaults, stored rows, free disk
 * space, extra features), then builds the model, then settles so that queued work such as the
 * settings load takes place. Time moves only when a test moves the harness clock, so delays can be
 * checked to the millisecond. A recording feature notes each phase it is told of along with the
 * state of the store at that moment, and the tests read order and timing from those notes. Work on
 * other threads is waited for with waitUntil instead.
 */
#include "app_model_fixture.h"
#include "features/sync/sync_feature.h"

#include "analysis/content_analysis_service.h"
#include "app/paste_automation.h"
#include "app/settings_row_writer.h"
#include "app/startup_warmup.h"
#include "features/history/clipboard_history_feature.h"
#include "features/history/clipboard_recording.h"
#include "features/stack/stack_feature.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_content_hashing.h"
#include "preview/quick_look_preview_materializer.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/preview/item_preview_services.h"
#include "settings/settings_access.h"
#include "support/wait_until.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::AppModelHarness;

using Call = test::RecordingFeature::Call;

// Gives the first recorded call of a phase, or null if the phase was never reported. The pointer
// leads into the feature's own list, so it must not be kept across anything that records or clears
// calls.
const Call* firstCall(const test::RecordingFeature& feature, const QString& phase) {
  for (const Call& call : feature.calls) {
    if (call.phase == phase) return &call;
  }
  return nullptr;
}

TEST(AppModelTest, TheOrdersThatMatterAtStartUp) {
  AppModelHarness h;
  h.build();
  h.settle();
  // The start-up task has run in the settle above and set the warm-up going, so the delay counts
  // from here: at 1999 ms nothing may have happened yet, and the last millisecond makes it 2 s.
  h.clock.advance(1999ms);
  h.settle();
  const QStringList beforeWarmUp = h.recording.phases();
  h.clock.advance(1ms);
  h.settle();

  // Looked up only after the last settle, since later calls could move the list's entries and
  // leave these pointers dangling.
  const Call* created = firstCall(h.recording, "created");
  const Call* attached = firstCall(h.recording, "storeAttached");
  const Call* configured = firstCall(h.recording, "configured");
  ASSERT_TRUE(created && attached && configured);
  // The features' services come before the store.
  EXPECT_FALSE(created->storeAttached);
  // The store is attached before the default settings row: a store never used before
  // can be told from one that was.
  EXPECT_TRUE(attached->storeAttached);
  EXPECT_EQ(attached->settingsRows, 0);
  EXPECT_EQ(configured->settingsRows, 1);
  // The start-up task runs on a later turn, after construction; the warm-up 2 s after it.
  EXPECT_EQ(beforeWarmUp, (QStringList{"created", "storeAttached", "configured", "started"}));
  // Everything after the four start-up phases is compared, so a second warm-up or a stray phase
  // would fail here too.
  EXPECT_EQ(h.recording.phases().mid(4), QStringList{"warmedUp"});
  EXPECT_TRUE(h.model->startupWarmup().completed());
}

TEST(AppModelTest, FeaturesStartWithTheStoredSettingsShown) {
  // Declared before the harness: the model goes first.
  bool shownAtStart = false;
  // Notes what the settings say at the moment the feature is started. The flag begins as false, so
  // the test also fails if started is never called.
  struct Probe final : Feature {
    bool* shown;
    explicit Probe(bool* s) : shown(s) {}
    void started(AppContext& context) override {
      *shown = context.settings().autoCleanupDays() == 7;
    }
  } probe(&shownAtStart);
  AppModelHarness h;
  {
    // The row is written before the model exists, through a context that ends with this block, so
    // the value 7 can reach the model only by its own load from the store.
    auto context = h.container->makeContext().value();
    SettingsAccess::changeSettings(*context, [](AppSettings& row) { row.autoCleanupDays = 7; });
  }
  h.features.add(probe);
  h.build();
  EXPECT_EQ(h.model->autoCleanupDays(), 90); // not loaded during construction
  h.settle();
  EXPECT_TRUE(shownAtStart);
}

TEST(AppModelTest, WarmUpWaitsWhileThePanelIsShownAndRunsOnTheFirstRetryAfter) {
  AppModelHarness h;
  h.build();
  // Shown before the first settle, so the panel is already up when the warm-up falls due at 2 s.
  h.model->quickPaste().panelShown.set(true);
  h.settle();
  // Drops the start-up phases, so the final comparison can expect warmedUp alone.
  h.recording.clear();
  h.clock.advance(2s);
  h.settle();
  // Three more seconds bring the clock to 5 s with the panel still shown; each retry must put the
  // work off again without giving it up.
  for (int second = 0; second < 3; ++second) {
    h.clock.advance(1s);
    h.settle();
  }
  EXPECT_FALSE(h.recording.phases().contains("warmedUp"));
  EXPECT_TRUE(h.model->startupWarmup().isPending());
  h.model->quickPaste().panelShown.set(false);
  // Hiding the panel at 5 s does not start the warm-up by itself. It runs with the next retry at 6
  // s, so 5.999 s is still too early.
  h.clock.advance(999ms);
  h.settle();
  EXPECT_FALSE(h.recording.phases().contains("warmedUp"));
  h.clock.advance(1ms);
  h.settle();
  EXPECT_EQ(h.recording.phases(), QStringList{"warmedUp"});
  EXPECT_TRUE(h.model->startupWarmup().completed());
}

TEST(AppModelTest, ProvidersAndUserDefaultValuesAtConstruction) {
  {
    AppModelHarness h;
    h.defaults->set("olvu.quickPastePanelRowMode", qint64(2));
    h.defaults->set("olvu.pasteDestinationMode", "clipboard");
    // The first provider is the one the store was opened with, the second the one the user chose.
    // They may differ: the sync feature shows the open one, the model the choice.
    AppModel& model = h.build(SyncProvider::Local, SyncProvider::ICloud);
    EXPECT_EQ(model.feature<SyncFeature>()->state().activeProvider(), SyncProvider::Local);
    EXPECT_EQ(model.syncProvider(), SyncProvider::ICloud);
    EXPECT_EQ(model.quickPastePanelRowMode(), QuickPastePanelRowMode::Double);
    EXPECT_EQ(model.pasteDestinationMode(), PasteDestinationMode::Clipboard);
  }
  AppModelHarness h;
  // No row mode has the value 3, so the model falls back to Single; without a separate choice, the
  // provider falls back to the open one.
  h.defaults->set("olvu.quickPastePanelRowMode", qint64(3));
  AppModel& model = h.build(SyncProvider::Local);
  EXPECT_EQ(model.syncProvider(), SyncProvider::Local);
  EXPECT_EQ(model.quickPastePanelRowMode(), QuickPastePanelRowMode::Single);
  EXPECT_TRUE(model.clipboardRecordingPauseState().isActive());

  int rowModeChanges = 0;
  // observe calls back once on registration and then for each real change. The first set below
  // adds one, the second sets the same value and adds none, which makes 2.
  model.quickPastePanelRowMode.observe(&model, [&] { ++rowModeChanges; });
  model.setQuickPastePanelRowMode(QuickPastePanelRowMode::Double);
  model.setQuickPastePanelRowMode(QuickPastePanelRowMode::Double);
  EXPECT_EQ(h.defaults->integer("olvu.quickPastePanelRowMode"), 2);
  EXPECT_EQ(rowModeChanges, 2); // now, and the one change
  EXPECT_DOUBLE_EQ(model.quickPasteCurrentPanelWindowHeight(), 1091.0 / 3.0);
}

TEST(AppModelTest, StoredCaptureFlagsReachTheMonitorAfterTheSettingsLoad) {
  AppModelHarness h;
  {
    auto context = h.container->makeContext().value();
    // Both flags are stored as false, so the checks after the settle can't be met by a monitor
    // that still has image compression on by default.
    SettingsAccess::changeSettings(*context, [](AppSettings& row) {
      row.enableImageCompression = false;
      row.storeIOSClipboardContent = false;
    });
  }
  // Past the one-time migration that turns compression on.
  h.defaults->set("olvu.migration.imageCompressionDefaultOn", true);
  AppModel& model = h.build();
  EXPECT_TRUE(h.monitor.imageCompression); // the defaults, until the settings are loaded
  h.settle();
  EXPECT_FALSE(model.enableImageCompression());
  EXPECT_FALSE(h.monitor.imageCompression);
  EXPECT_FALSE(h.monitor.storeOtherDevices);
}

using test::textSnapshot;

TEST(AppModelTest, ATimedPauseWhoseEndPassedDuringASuspendEndsOnResume) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  model.recording().pause(ClipboardRecordingPausePreset::TenMinutes);
  ASSERT_FALSE(h.monitor.running);

  // Suspended for a while: the wall clock moves on, timers do not run.
  h.clock.setNow(h.clock.now().addSecs(9 * 60));
  // Waking compares the pause's end with the wall clock. After 9 of 10 minutes the pause goes on;
  // after 11 its end has passed and recording resumes, although no timer fired.
  h.wake.simulateWake();
  EXPECT_FALSE(h.monitor.running); // a minute left
  h.clock.setNow(h.clock.now().addSecs(2 * 60));
  h.wake.simulateWake();
  EXPECT_TRUE(model.clipboardRecordingPauseState().isActive()); // recording again
  EXPECT_TRUE(h.monitor.running);
}

TEST(AppModelTest, CopiesWhilePausedOrLowOnDiskNeverReachConsume) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  h.monitor.capture(1, textSnapshot("recorded"));

  model.recording().pause(ClipboardRecordingPausePreset::TenMinutes);
  EXPECT_FALSE(h.monitor.running);
  EXPECT_EQ(model.recording().remainingTimeText(h.clock.now()), QStringLiteral("10:00"));
  // Handing the snapshot straight to the callback goes round the stopped monitor, so it is the
  // model itself that has to drop the copy.
  h.monitor.onSnapshot(textSnapshot("arrived while paused")); // already in flight
  model.recording().resume();
  EXPECT_TRUE(h.monitor.running);

  model.recording().setStoragePausedForLowDiskSpace(true);
  EXPECT_FALSE(h.monitor.running);
  h.monitor.onSnapshot(textSnapshot("arrived while low on disk"));
  // A pause by the user and the disk guard hold the monitor independently. When this minute is
  // over the pause state is active again, yet the monitor may start only once the guard lets go
  // too.
  model.recording().pause(ClipboardRecordingPausePreset::OneMinute);
  h.clock.advance(60s);
  EXPECT_TRUE(model.clipboardRecordingPauseState().isActive());
  EXPECT_FALSE(h.monitor.running); // the disk guard still holds it
  model.recording().setStoragePausedForLowDiskSpace(false);
  EXPECT_TRUE(h.monitor.running);
  h.monitor.capture(2, textSnapshot("recorded again"));

  // Each stored copy reaches the features after it is in the store.
  EXPECT_EQ(h.recording.stored, (QStringList{"recorded", "recorded again"}));
  QList<Call> stored;
  for (const Call& call : h.recording.calls) {
    if (call.phase == "captureStored") stored << call;
  }
  ASSERT_EQ(stored.size(), 2);
  // The item count was taken during each call: 1 and then 2 shows that the new copy was already
  // stored, and that neither dropped text was.
  EXPECT_EQ(stored[0].items, 1);
  EXPECT_EQ(stored[1].items, 2);
}

TEST(AppModelTest, OnlyAStoredFileCopyGetsItsPreviewCopy) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  const QString path = h.dir.write(QStringLiteral("report.pdf"), "%PDF-1.4");
  const ClipboardSnapshot file = test::fileSnapshot(path);
  const QString copy = h.dir.file("olvu-quicklook-preview/file-" + file.contentHash + ".pdf");
  // Waits for the background copying before looking, so a missing file means that none was made,
  // not that it is still on its way. Once the copy exists this stays true, so the cases that
  // expect no copy have to come first.
  auto copiedAfter = [&](const std::function<void()>& copying) {
    copying();
    model.previews().materializer().waitForBackgroundWork();
    return QFile::exists(copy);
  };

  // Dropped while paused, or skipped by ingest as Olvu's own write: no copy of the file.
  model.recording().pause(ClipboardRecordingPausePreset::TenMinutes);
  EXPECT_FALSE(copiedAfter([&] { h.monitor.onSnapshot(file); }));
  model.recording().resume();
  model.history().suppressCaptureOfContentHash(file.contentHash);
  EXPECT_FALSE(copiedAfter([&] { h.monitor.capture(1, file); }));
  EXPECT_TRUE(h.recording.stored.isEmpty());

  // The same content is stored this time: the suppression applied to the skipped capture and does
  // not outlast it.
  EXPECT_TRUE(copiedAfter([&] { h.monitor.capture(2, file); }));
  EXPECT_EQ(h.recording.stored.size(), 1);
}

TEST(AppModelTest, AStoreSaveRefreshesTheFeaturesOnALaterTurn) {
  AppModelHarness h;
  h.build();
  h.settle();
  // Clears the start-up phases, so that the order of capture and refresh can be read from the
  // start of the list.
  h.recording.clear();
  h.monitor.capture(1, textSnapshot("copied"));
  // The capture is announced at once; the refresh after its save comes later.
  EXPECT_EQ(h.recording.phases(), QStringList{"captureStored"});
  h.settle();
  ASSERT_TRUE(h.recording.phases().contains("historySaved"));
  EXPECT_EQ(h.recording.phases().first(), "captureStored");
}

// A write on the store executor (where large captures go) refreshes the features as a save
// on the GUI thread does, and on the GUI thread.
TEST(AppModelTest, AStoreExecutorSaveRefreshesTheFeaturesOnTheGuiThread) {
  AppModelHarness h;
  h.build();
  h.settle();
  h.recording.clear();
  bool written = false;
  // The first function does the write on the store executor with that executor's context; its
  // result is handed to the second, tied to the model, which sets the flag the test waits for.
  h.container->submitWrite(
      [](const Expected<persistence::ModelContext*>& context) {
        ClipboardItemValues values;
        values.plainText = QStringLiteral("written elsewhere");
        (*context)->insert(ClipboardItem(values));
        return (*context)->save().has_value();
      },
      h.model.get(), [&](bool saved) { written = saved; });
  ASSERT_TRUE(test::waitUntil([&] { return written; }));
  ASSERT_TRUE(test::waitUntil([&] { return h.recording.phases().contains("historySaved"); }));
}

TEST(AppModelTest, LowDiskSpaceFromTheGuardStopsRecording) {
  AppModelHarness h;
  h.freeDiskBytes = 100'000'000;
  AppModel& model = h.build();
  h.settle();
  // The first check is made within this call, so recording stops without the clock being advanced.
  model.recording().startDiskSpaceMonitoring();
  EXPECT_TRUE(model.isClipboardStoragePausedForLowDiskSpace());
  EXPECT_FALSE(h.monitor.running);
  h.monitor.onSnapshot(textSnapshot("copied while the disk is full"));
  EXPECT_TRUE(h.recording.stored.isEmpty());
}

TEST(AppModelTest, OwnPasteboardWriteIsNotRecorded) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  // The write is known by its change count, not by its text: the capture with count 7 is dropped
  // and the one with 8 is stored.
  model.noteOwnPasteboardWrite(7);
  h.monitor.capture(7, textSnapshot("written by Olvu"));
  h.monitor.capture(8, textSnapshot("copied elsewhere"));
  EXPECT_EQ(h.recording.stored, QStringList{"copied elsewhere"});
  // A paste reports its write the same way.
  ClipboardItem item;
  item.plainText = QStringLiteral("pasted");
  ASSERT_TRUE(model.pasteAutomation().service()->copy(item, PasteFormat::PlainText));
  EXPECT_TRUE(h.monitor.ignored.contains(h.pasteboard.changeCount()));
}

TEST(AppModelTest, ClampedOpacitiesAnnounceTheGivenThenTheClampedValue) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  QList<qint64> seen;
  model.quickPasteDarkPanelOpacity.observe(&model,
                                           [&] { seen << model.quickPasteDarkPanelOpacity(); });
  model.quickPasteDarkPanelOpacity.set(150);
  // Observers see 1 on registration, then 150, then the corrected 100. An observer must therefore
  // cope with a value out of range for a moment.
  EXPECT_EQ(seen, (QList<qint64>{1, 150, 100}));
  model.quickPastePanelTintOpacity.set(11);
  EXPECT_EQ(model.quickPastePanelTintOpacity(), 10);
  model.quickPasteDarkPanelTintOpacity.set(-5);
  EXPECT_EQ(model.quickPasteDarkPanelTintOpacity(), 0);

  model.quickPasteWindowCornerRadius.set(55);
  // The window radius keeps the number as given; only the panel radius derived from it is limited
  // to 0 to 40, so 55 gives 40 and -3 gives 0.
  EXPECT_EQ(model.quickPasteWindowCornerRadius(), 55);
  EXPECT_DOUBLE_EQ(model.quickPastePanelCornerRadius(), 40);
  model.quickPasteWindowCornerRadius.set(-3);
  EXPECT_DOUBLE_EQ(model.quickPastePanelCornerRadius(), 0);
}

TEST(AppModelTest, SoundVolumeIsClampedInTheModelAndTheRow) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  for (auto [given, stored] : {std::pair<qint64, qint64>{150, 100}, {-1, 0}, {40, 40}}) {
    model.settingsRow().setQuickPasteSoundVolume(given);
    EXPECT_EQ(model.quickPasteSoundVolume(), stored);
    h.settle();
    // A fresh context reads the row from the store, so the check does not rest on what the model
    // holds in memory.
    auto context = h.container->makeContext().value();
    EXPECT_EQ(SettingsAccess::fetchSettings(*context).object.quickPasteSoundVolume, stored)
        << given;
  }
}

TEST(AppModelTest, SmallStateOperations) {
  AppModelHarness h;
  AppModel& model = h.build();
  const QUuid id = QUuid::createUuid();
  QSignalSpy deletions(&model.quickPaste(), &QuickPasteState::animatedDeletionRequested);
  model.quickPaste().requestAnimatedDeletion(id);
  model.quickPaste().requestAnimatedDeletion(id);
  EXPECT_EQ(deletions.count(), 2); // each request plays, the same item again too
  EXPECT_EQ(model.quickPaste().deleteAnimationItemID(), id);
  // The ids belong to no stored item, so the counter shows the length of the list itself.
  model.feature<StackFeature>()->state().ids.set(
      {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()});
  EXPECT_EQ(model.feature<StackFeature>()->state().counterText(), "3");
  EXPECT_FALSE(model.quickPasteShowsLockOverlay());
  model.quickPasteLockArmed.set(true);
  EXPECT_TRUE(model.quickPasteShowsLockOverlay());
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// The model's one analysis service names and highlights code with the real highlighter.
TEST(AppModelTest, AnalysesCodeWithItsOwnHighlighter) {
  AppModelHarness h;
  h.build();
  const QString code = QStringLiteral("def main():\n    return 42\n\nprint(main())\n");
  ContentAnalysisService& analysis = h.model->previews().contentAnalysis();
  // The first request may only start the work and come back pending, so the same request is
  // repeated until the highlighted code is there.
  ASSERT_TRUE(test::waitUntil([&] {
    const ContentAnalysis now = analysis.analysis(code, ClipboardContentType::Code, false);
    return !now.pending && now.highlightedCode.has_value();
  }));
  const ContentAnalysis done = analysis.analysis(code, ClipboardContentType::Code, false);
  ASSERT_TRUE(done.language.has_value());
  EXPECT_EQ(done.language->id, "python");
  // The highlighted text has to equal the source exactly, as the formats apply to positions in it.
  EXPECT_EQ(done.highlightedCode->text, code);
  EXPECT_FALSE(done.highlightedCode->formats.isEmpty());
}

} // namespace
} // namespace olvu
