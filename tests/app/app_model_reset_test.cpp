/*
 * Drives the reset that erases the application's data and restarts it, and checks what is gone,
 * what stays and what happens when a step fails. The reset first leaves a marker; if that fails,
 * nothing else is touched. After it come the erasing and the relaunch, and the process is ended
 * only when the relaunch worked. The tests put files, defaults, a secret and open panels in place,
 * run the reset, wait for its background work and compare.
 */
#include "app/application_reset.h"
#include "app_model_fixture.h"
#include "features/sync/sync_feature.h"
#include "foundation/app_localization.h"
#include "lock/lock_feature.h"
#include "lock/quick_paste_lock.h"

#include "app/settings_row_writer.h"
#include "capture/thumbnail_store.h"
#include "features/applications/applications_feature.h"
#include "features/stack/stack_feature.h"
#include "foundation/app_paths.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "history/clipboard_cleanup.h"
#include "preview/quick_look_preview_materializer.h"
#include "quickpaste/preview/item_preview_services.h"
#include "search/application_icon_cache.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A text as the user sees it, in the interface language of the test run.
QString shown(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

using test::AppModelHarness;

// The order of the waits matters: the pool finishes its work, settling delivers the results to the
// model, and the keychain service is waited for last, so that a removal requested along the way is
// done before the test looks.
void waitForReset(AppModelHarness& h) {
  workerPool().waitForIdle();
  h.settle();
  h.model->feature<LockFeature>()->keychainService().waitForIdle();
}

TEST(AppModelResetTest, EraseAllDataRemovesEveryWrittenFolderTheDefaultsAndRestarts) {
  AppModelHarness h;
  // The temporary folder is this test's own.
  test::TempDir temporary;
  // Set before the model is built and before the paths below are worked out, so both use the same
  // temporary folder. The variable belongs to the whole process and is therefore unset at the end.
  qputenv("TMPDIR", temporary.path().toUtf8());
  AppModel& model = h.build();
  h.settle();
  const QString lockService = model.feature<LockFeature>()->unlockPasswordService();
  EXPECT_EQ(lockService, QStringLiteral("com.brinmoor.olvu.quick-paste-lock"));
  h.secretStore.put(lockService, QStringLiteral("unlock-password"), "x");
  h.defaults->set(QStringLiteral("olvu.quickPastePanelRowMode"), 2);
  // Flushed so that the defaults file really exists on disk; otherwise its absence after the reset
  // would prove nothing.
  h.defaults->flush();
  ASSERT_TRUE(QFileInfo::exists(h.defaults->filePath()));

  // One file in each folder the reset has to clear. The check afterwards looks at the parent
  // folder, so removing just the file would not be enough.
  const QStringList written{
      ThumbnailStore::defaultDirectory() + "/A.jpg",
      model.applications().icons().directory() + "/icon.png",
      model.previews().materializer().cacheDirectory() + "/file-ab.txt",
      AppPaths::caches() + "/olvu-file-paste/copy.png",
      QuickLookPreviewMaterializer::temporaryCacheDirectory() + "/B.txt",
  };
  // The preview folder in the temporary folder as the previews make it: the user's own.
  ASSERT_TRUE(
      AppPaths::ensurePrivateFolder(QuickLookPreviewMaterializer::temporaryCacheDirectory()));
  for (const QString& path : written) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  }
  // The diagnostics folder is the counterexample: it lies in application support and has to
  // survive the erase.
  const QString diagnostics = AppPaths::applicationSupport() + "/Olvu/Diagnostics";
  QDir().mkpath(diagnostics);
  // The panels, the lock and the monitor are all switched on first, so that finding them off
  // afterwards can only come from the reset.
  model.quickPaste().panelShown.set(true);
  model.feature<StackFeature>()->state().panelVisible.set(true);
  model.quickPasteLock().armQuickPasteLock();
  h.monitor.running = true;
  QSignalSpy hides(&model.events(), &AppEvents::quickPastePanelHideRequested);

  model.feature<ApplicationReset>()->resetApplicationAndEraseAllData();
  waitForReset(h);

  EXPECT_TRUE(QFileInfo::exists(h.markerPath()));
  for (const QString& path : written)
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path())) << path.toStdString();
  EXPECT_TRUE(QFileInfo::exists(diagnostics));
  EXPECT_FALSE(h.monitor.running);
  EXPECT_FALSE(model.quickPaste().panelShown());
  EXPECT_FALSE(model.feature<StackFeature>()->state().panelVisible());
  ASSERT_FALSE(hides.isEmpty());
  EXPECT_EQ(hides.front().front().toString(), QStringLiteral("application-reset"));
  EXPECT_FALSE(model.quickPasteLockArmed());
  EXPECT_FALSE(h.secretStore.contains(lockService, QStringLiteral("unlock-password")));
  EXPECT_EQ(h.relaunches, 1);
  EXPECT_EQ(h.terminations, 1);

  // The defaults stay gone, whatever is still set before the process ends.
  EXPECT_FALSE(QFileInfo::exists(h.defaults->filePath()));
  // A setting changed between the reset and the end of the process must not bring the file back,
  // or the restarted application would find old defaults again.
  h.defaults->set(QStringLiteral("olvu.quickPastePanelRowMode"), 1);
  h.defaults->flush();
  EXPECT_FALSE(QFileInfo::exists(h.defaults->filePath()));
  qunsetenv("TMPDIR");
}

// The temporary folder is every user's: what stands there under the preview folder's name
// without being the user's private folder (another's folder, a link) is not erased.
TEST(AppModelResetTest, APreviewFolderInTheTemporaryFolderNotTheUsersOwnStays) {
  struct Case {
    const char* what;
    std::function<void(const QString& path, const QString& elsewhere)> make;
  };
  const Case cases[] = {
      {"open to everyone",
       [](const QString& path, const QString&) {
         ASSERT_TRUE(QDir().mkdir(path));
         // Each hex digit holds read, write and execute for one of owner, user, group and others,
         // so 0x7777 grants everything to everyone.
         ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x7777)));
         ASSERT_TRUE(QFile(path + "/theirs.txt").open(QIODevice::WriteOnly));
       }},
      {"a link to another folder",
       [](const QString& path, const QString& elsewhere) {
         ASSERT_TRUE(QFile(elsewhere + "/theirs.txt").open(QIODevice::WriteOnly));
         ASSERT_TRUE(QFile::link(elsewhere, path));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppModelHarness h;
    test::TempDir temporary;
    test::TempDir elsewhere;
    qputenv("TMPDIR", temporary.path().toUtf8());
    const QString path = QuickLookPreviewMaterializer::temporaryCacheDirectory();
    // Placed before the model is built, so the folder or link is already standing there when the
    // application first meets it.
    c.make(path, elsewhere.path());
    AppModel& model = h.build();
    h.settle();
    model.feature<ApplicationReset>()->resetApplicationAndEraseAllData();
    waitForReset(h);
    qunsetenv("TMPDIR");
    EXPECT_EQ(h.relaunches, 1);
    // For the link this path is followed into the other folder, so the check covers the link and
    // the file behind it. The relaunch counted above shows that a folder left alone does not stop
    // the reset.
    EXPECT_TRUE(QFileInfo::exists(path + "/theirs.txt"));
  }
}

// The reset stops the age cleanup's repeating pass with the other work it stops: when the
// process outlives the reset (its relaunch failed), a day later still deletes nothing.
TEST(AppModelResetTest, TheAgeCleanupRunsNoMoreAfterTheReset) {
  AppModelHarness h;
  h.relaunchFails = true;
  AppModel& model = h.build();
  h.settle();
  persistence::ModelContext& context = *model.modelContext();
  ClipboardItemValues aged;
  aged.plainText = QStringLiteral("copied long ago");
  // Twice the cleanup age, so the item is well overdue: a limit of 30 days would put it 60 days
  // back. It is added after the start-up work has settled.
  aged.timestamp = h.clock.now().addDays(-2 * model.autoCleanupDays());
  context.insert(ClipboardItem(aged));
  ASSERT_TRUE(model.settingsRow().saveContext());

  model.feature<ApplicationReset>()->resetApplicationAndEraseAllData();
  waitForReset(h);
  // Goes a full interval beyond one day, so a repeating pass that was still scheduled would have
  // come due.
  h.clock.advance(std::chrono::days(1) + ClipboardCleanup::kCleanupInterval);
  h.settle();
  // The store executor takes writes in order: one written after a cleanup pass sees it done.
  bool drained = false;
  model.modelContainer()->submitWrite([](const auto&) { return true; }, &model,
                                      [&](bool) { drained = true; });
  ASSERT_TRUE(test::waitUntil([&] { return drained; }));
  h.settle();
  const auto rows = context.queryRows(QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM"));
  ASSERT_TRUE(rows && rows->size() == 1);
  // The overdue row is still there, which also shows that the reset itself does not delete
  // clipboard rows in the running process.
  EXPECT_EQ(rows->front().value(0).toLongLong(), 1);
}

TEST(AppModelResetTest, AFailedMarkerOrRelaunchIsReportedAndTheMarkerFailureChangesNothing) {
  struct Case {
    const char* name;
    bool markerFails;
    bool relaunchFails;
    QString status;
    bool armedAfter;
    int terminations;
  };
  // With a failed marker the lock stays armed, because nothing has been changed yet. With a failed
  // relaunch the erase is already done and the lock is off, but the process is kept running so
  // that the error can be shown.
  for (const Case& c : {Case{"marker", true, false, shown("重置应用失败"), true, 0},
                        Case{"relaunch", false, true, shown("重启应用失败"), false, 0}}) {
    AppModelHarness h;
    h.markerFails = c.markerFails;
    h.relaunchFails = c.relaunchFails;
    AppModel& model = h.build();
    h.settle();
    model.quickPasteLock().armQuickPasteLock();
    h.defaults->set(QStringLiteral("olvu.quickPastePanelRowMode"), 2);
    h.defaults->flush();
    const QString thumbnails = ThumbnailStore::defaultDirectory();
    QDir().mkpath(thumbnails);

    model.feature<ApplicationReset>()->resetApplicationAndEraseAllData();
    waitForReset(h);
    EXPECT_TRUE(model.feature<SyncFeature>()->state().statusIsError()) << c.name;
    EXPECT_EQ(model.feature<SyncFeature>()->state().statusText(), c.status) << c.name;
    EXPECT_FALSE(model.feature<SyncFeature>()->state().detailText().isEmpty()) << c.name;
    EXPECT_EQ(model.quickPasteLockArmed(), c.armedAfter) << c.name;
    // The expected value is the marker flag itself: the defaults and the thumbnails survive
    // exactly when the marker could not be written.
    EXPECT_EQ(QFileInfo::exists(h.defaults->filePath()), c.markerFails) << c.name;
    EXPECT_EQ(QFileInfo::exists(thumbnails), c.markerFails) << c.name;
    EXPECT_EQ(h.terminations, c.terminations) << c.name;
  }
}

} // namespace
} // namespace olvu
