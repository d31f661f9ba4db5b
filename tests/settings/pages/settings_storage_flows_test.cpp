// The data page's guarded flows over a fake model: what each answer of the password prompt,
// each card button and each backup result leads to, and the timed toast and status line on a
// manual clock.
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "settings/pages/settings_storage_flows.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Step = SettingsStorageFlows::CloudCleanupStep;

// Makes a binding out of a getter, a setter and the list of published values it depends on. The
// setter notes the name in the log before it sets the value, so a test can tell that a write went
// through the binding and not by a direct set on the model. The lambdas hold a reference to the
// value and the bare log and name pointers, so all three must outlive the binding.
template <class T>
SettingsBinding<T> bind(Published<T>& value, QStringList* log, const char* name) {
  return {[&value] { return value(); },
          [&value, log, name](const T& v) {
            log->append(QString::fromLatin1(name));
            value.set(v);
          },
          {&value}};
}

// Stands in for the app's model. Tests set its fields to arrange a state and read its counters and
// logs to see what the flows did. The environment it hands out points back into this object, so
// each test declares the model before the flows, which makes it outlive them, and must not move or
// copy it once env() has been called.
struct FakeStorageModel {
  ManualClock clock;
  QStringList writes;
  Published<qint64> maxStorageMB{-1};
  Published<SyncProvider> provider{SyncProvider::Local};
  Published<SyncProvider> active{SyncProvider::Local};
  Published<bool> switching{false};
  Published<bool> relaunch{false};
  Published<bool> cleanupRunning{false};
  Published<std::optional<QString>> cleanupMessage{std::nullopt};
  Published<bool> cleanupError{false};
  Published<bool> cleanupAutoDismisses{false};
  Published<bool> statusError{false};
  // The next password prompt's answer; the reasons asked for.
  SettingsActionOutcome nextAuthentication;
  QStringList prompts;
  int reveals = 0;
  int clears = 0;
  int resets = 0;
  SettingsBackupResult nextBackup;
  std::function<void(SettingsBackupResult)> pendingBackup;
  qint64 itemsOverLimit = 0;
  std::function<void(qint64)> pendingCount;
  // What the fake provider setter writes to relaunch, so a test can choose beforehand whether a
  // switch needs a restart.
  bool relaunchAfterSwitch = false;

  FakeStorageModel() {
    // The tests compare Chinese texts letter by letter, so the interface language is set before
    // any flow is built.
    AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::Chinese,
                                                     Preferences::standard());
  }

  SettingsStorageEnvironment env() {
    SettingsStorageEnvironment e;
    e.clock = &clock;
    e.maxStorageMB = bind(maxStorageMB, &writes, "maxStorageMB");
    // Keeps the callback instead of answering, so a test can look at the state while the count is
    // still open and decide when, and with what number, it ends. The limit that was asked about is
    // dropped.
    e.countItemsOverLimit = [this](qint64, QObject*, std::function<void(qint64)> done) {
      pendingCount = std::move(done);
    };
    // Written by hand because a switch has a second effect here: it also sets the relaunch flag.
    // The active provider is left alone, so chosen and active provider can differ until a test
    // sets the latter.
    e.syncProvider = {[this] { return provider(); },
                      [this](const SyncProvider& p) {
                        writes << QStringLiteral("setSyncProvider");
                        provider.set(p);
                        relaunch.set(relaunchAfterSwitch);
                      },
                      {&provider}};
    e.activeSyncProvider = bind(active, &writes, "active");
    e.syncStatusIsError = bind(statusError, &writes, "statusError");
    e.isSwitchingSyncProvider = bind(switching, &writes, "switching");
    e.syncRequiresRelaunch = bind(relaunch, &writes, "relaunch");
    e.cloudCleanupRunning = bind(cleanupRunning, &writes, "running");
    // This setter and the two after it bypass the writes log. Tests check the cleanup status by
    // reading the published values back.
    e.cloudCleanupMessage = {[this] { return cleanupMessage(); },
                             [this](const std::optional<QString>& m) { cleanupMessage.set(m); },
                             {&cleanupMessage}};
    e.cloudCleanupIsError = {[this] { return cleanupError(); },
                             [this](const bool& v) { cleanupError.set(v); },
                             {&cleanupError}};
    e.cloudCleanupAutoDismisses = {[this] { return cleanupAutoDismisses(); },
                                   [this](const bool& v) { cleanupAutoDismisses.set(v); },
                                   {&cleanupAutoDismisses}};
    e.clearCloudRemoteData = [this] { ++clears; };
    // Answers inside the call itself, so by the time a request on the flows returns, the password
    // step is over and its result can be checked at once. A default-made outcome counts as a
    // passed prompt.
    e.authenticate = [this](const QString& reason, QObject*,
                            std::function<void(SettingsActionOutcome)> done) {
      prompts << reason;
      done(nextAuthentication);
    };
    e.revealSettingsWindow = [this](bool) { ++reveals; };
    // Export and import share this one function and its single slot. A second start that got
    // through would overwrite the waiting callback, which is how the backup test detects it.
    const auto backup = [this](QObject*, std::function<void(SettingsBackupResult)> done) {
      pendingBackup = std::move(done);
    };
    e.exportBackup = backup;
    e.importBackup = backup;
    e.resetApplication = [this] { ++resets; };
    return e;
  }
};

// Each row gives a start, a pick and a prompt answer, then what must follow. From Local to iCloud
// with a passed prompt, the provider is written at once. From iCloud to Local with the same
// answer, a card opens and nothing is written yet. Picking the current provider does not even
// prompt, and a cancelled prompt ends without a toast, while a failed one shows its message.
TEST(SettingsStorageFlows, ProviderSwitchAsksThePasswordAndConfirmsOnlyWhenLeavingICloud) {
  const QString failed = QStringLiteral("身份验证失败，请重试。");
  struct Case {
    const char* name;
    SyncProvider current;
    SyncProvider picked;
    SettingsActionOutcome answer;
    bool prompts;
    bool opensCard;
    bool switchesAtOnce;
    std::optional<QString> toast;
  } cases[] = {
      {"same provider", SyncProvider::Local, SyncProvider::Local, {}, false, false, false, {}},
      {"to iCloud", SyncProvider::Local, SyncProvider::ICloud, {}, true, false, true, {}},
      {"leaving iCloud", SyncProvider::ICloud, SyncProvider::Local, {}, true, true, false, {}},
      {"cancelled",
       SyncProvider::Local,
       SyncProvider::ICloud,
       SettingsActionOutcome::cancel(),
       true,
       false,
       false,
       {}},
      {"failed", SyncProvider::ICloud, SyncProvider::Local, SettingsActionOutcome::failure(failed),
       true, false, false, failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStorageModel model;
    // Chosen and active provider start out equal, as after a finished switch, so the result
    // depends on the pick and the answer alone.
    model.provider.set(c.current);
    model.active.set(c.current);
    model.nextAuthentication = c.answer;
    SettingsStorageFlows flows(model.env());
    flows.selectSyncProvider(c.picked);
    EXPECT_EQ(model.prompts.size(), c.prompts ? 1 : 0);
    if (c.prompts) {
      EXPECT_EQ(model.prompts.front(), QStringLiteral("切换同步方式"));
      EXPECT_EQ(model.reveals, 1) << "the window comes back on every way out";
    }
    EXPECT_EQ(flows.pendingSyncProviderSwitch().has_value(), c.opensCard);
    EXPECT_EQ(model.writes.contains(QStringLiteral("setSyncProvider")), c.switchesAtOnce);
    // The fake has already answered, so the authorizing flag must be down again on each path,
    // including cancel and failure. Left up, it would outlive the prompt it stands for.
    EXPECT_FALSE(flows.isAuthorizingSyncProviderSwitch());
    EXPECT_EQ(flows.toastVisible(), c.toast.has_value());
    if (c.toast) {
      EXPECT_EQ(flows.toastMessage(), *c.toast);
    }
  }
}

TEST(SettingsStorageFlows, TheSwitchCardConfirmsOrCancelsAndARelaunchShowsItsCard) {
  FakeStorageModel model;
  model.provider.set(SyncProvider::ICloud);
  model.active.set(SyncProvider::ICloud);
  SettingsStorageFlows flows(model.env());
  // The default answer passes the prompt, so this opens the card. Cancelling must clear the
  // pending switch and leave the provider as it was.
  flows.selectSyncProvider(SyncProvider::Local);
  flows.cancelSyncProviderSwitch();
  EXPECT_FALSE(flows.pendingSyncProviderSwitch());
  EXPECT_EQ(model.provider(), SyncProvider::ICloud);

  // From here the fake setter raises the relaunch flag during confirmSyncProviderSwitch, which is
  // what brings up the relaunch card.
  model.relaunchAfterSwitch = true;
  flows.selectSyncProvider(SyncProvider::Local);
  flows.confirmSyncProviderSwitch();
  EXPECT_EQ(model.provider(), SyncProvider::Local);
  // The two prompts come from the two selectSyncProvider calls, one before the cancel and one
  // before the confirm.
  EXPECT_EQ(model.prompts.size(), 2) << "confirming does not ask again";
  EXPECT_TRUE(flows.showsRelaunchCard());
  // The card goes when the model drops the relaunch and stays gone when it rises again.
  model.relaunch.set(false);
  // The test reports the drop to the flows by hand, while the flag is down. The later rise is set
  // on the model without such a call, and the card must stay hidden although the flag is true
  // again.
  flows.syncRequiresRelaunchChanged();
  model.relaunch.set(true);
  EXPECT_FALSE(flows.showsRelaunchCard());
}

TEST(SettingsStorageFlows, TheDropdownIsHeldWhileACleanupOrASwitchRuns) {
  FakeStorageModel model;
  SettingsStorageFlows flows(model.env());
  EXPECT_FALSE(flows.syncProviderDropdownDisabled());
  EXPECT_TRUE(flows.syncProviderCaption().isEmpty());
  model.switching.set(true);
  EXPECT_TRUE(flows.syncProviderDropdownDisabled());
  EXPECT_EQ(flows.syncProviderCaption(), QStringLiteral("正在切换存储方式…"));
  // The switching flag is still up here, so this also checks precedence: with both running, the
  // cleanup caption wins over the switching one.
  model.cleanupRunning.set(true);
  EXPECT_EQ(flows.syncProviderCaption(),
            QStringLiteral("正在清理云端数据，完成前不能切换同步方式。"));
  EXPECT_FALSE(flows.showsSyncStatusSummary());
  // The chosen provider is still Local, so the summary must follow the active provider, not the
  // chosen one.
  model.active.set(SyncProvider::ICloud);
  EXPECT_TRUE(flows.showsSyncStatusSummary());
}

// A switch to iCloud that fell back to local storage (no iCloud on this system) leaves both
// providers local and the status in error: the status and its reason show.
TEST(SettingsStorageFlows, AFailedSwitchToICloudSaysWhy) {
  FakeStorageModel model;
  SettingsStorageFlows flows(model.env());
  EXPECT_FALSE(flows.showsSyncStatusSummary());
  // Both providers keep their Local defaults, so the error flag alone has to bring the summary up.
  model.statusError.set(true);
  EXPECT_TRUE(flows.showsSyncStatusSummary());
}

// The second toast starts at 2000 ms. At 4000 ms it is 2000 ms old and must still show, and at
// 4200 ms, 2200 ms old, it must be gone. The first toast's time would have run out before 4000 ms,
// so a timer left over from it would hide the second one too early and fail the test.
TEST(SettingsStorageFlows, ToastLastsItsTimeFromTheLatestMessage) {
  FakeStorageModel model;
  SettingsStorageFlows flows(model.env());
  flows.showToast(QStringLiteral("一"));
  model.clock.advance(2000ms);
  flows.showToast(QStringLiteral("二"));
  model.clock.advance(2000ms);
  EXPECT_TRUE(flows.toastVisible());
  EXPECT_EQ(flows.toastMessage(), QStringLiteral("二"));
  model.clock.advance(200ms);
  EXPECT_FALSE(flows.toastVisible());
}

TEST(SettingsStorageFlows, CloudCleanupIsRefusedInUseThenAsksTwiceBeforeClearing) {
  FakeStorageModel model;
  // Only the active provider is iCloud, the chosen one stays Local. Being in use is judged by the
  // active one.
  model.active.set(SyncProvider::ICloud);
  SettingsStorageFlows flows(model.env());
  flows.requestCloudCleanup();
  // An ASSERT, because the next line reads through the optional.
  ASSERT_TRUE(flows.blockedAlert());
  EXPECT_EQ(flows.blockedAlert()->title, QStringLiteral("无法清除 iCloud 内容"));
  EXPECT_TRUE(model.prompts.isEmpty());
  flows.dismissBlockedAlert();

  model.active.set(SyncProvider::Local);
  flows.requestCloudCleanup();
  // The list has exactly one entry, so the refused request before it did not prompt and this one
  // prompted once.
  EXPECT_EQ(model.prompts, QStringList{QStringLiteral("清理云端数据")});
  EXPECT_TRUE(flows.cloudCleanupPending());
  EXPECT_EQ(flows.cloudCleanupStatusText(),
            QStringLiteral("已验证机主身份，请确认是否继续清除iCloud云端副本。"));
  // Clearing takes two advances after the password. The first moves to the Final step and clears
  // nothing, the second calls the model once and ends the pending state.
  flows.advanceCloudCleanup();
  EXPECT_EQ(flows.cloudCleanupStep(), Step::Final);
  EXPECT_EQ(flows.cloudCleanupStatusText(), QStringLiteral("等待最后确认。"));
  EXPECT_EQ(model.clears, 0);
  flows.advanceCloudCleanup();
  EXPECT_EQ(model.clears, 1);
  EXPECT_FALSE(flows.cloudCleanupPending());

  // Cancelling keeps the status line as it stood.
  flows.requestCloudCleanup();
  // The count of clears stays at 1 from the run before, so cancelling after a passed prompt
  // reaches no deletion.
  flows.cancelCloudCleanup();
  EXPECT_EQ(model.clears, 1);
  EXPECT_TRUE(flows.cloudCleanupStatusText().has_value());

  // A failed prompt is reported through the model's cleanup status, not by a card: the error flag
  // is raised, no step opens and the authorizing flag is down.
  model.nextAuthentication =
      SettingsActionOutcome::failure(QStringLiteral("当前无法进行身份验证。"));
  flows.requestCloudCleanup();
  EXPECT_TRUE(model.cleanupError());
  EXPECT_FALSE(flows.cloudCleanupPending());
  EXPECT_FALSE(flows.isAuthorizingCloudCleanup());
}

// A message goes by itself when nothing is running, it is no error, it is marked to dismiss and it
// holds more than white space. Apart from its text, each row after the first breaks one of these
// conditions, so a dropped check shows up under its own name.
TEST(SettingsStorageFlows, OnlyAStandingSuccessOfTheCleanupGoesAfterFourSeconds) {
  struct Case {
    const char* name;
    QString message;
    bool running;
    bool error;
    bool autoDismisses;
    bool goes;
  } cases[] = {
      {"success", QStringLiteral("已清空 iCloud 云端数据"), false, false, true, true},
      {"error stays", QStringLiteral("失败"), false, true, true, false},
      {"still running", QStringLiteral("正在清除"), true, false, true, false},
      {"not dismissing", QStringLiteral("等待最后确认。"), false, false, false, false},
      {"blank", QStringLiteral("  \n"), false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStorageModel model;
    SettingsStorageFlows flows(model.env());
    model.cleanupRunning.set(c.running);
    model.cleanupError.set(c.error);
    model.cleanupAutoDismisses.set(c.autoDismisses);
    model.cleanupMessage.set(c.message);
    // Called after all four values are set, as the decision to start a wait depends on them.
    flows.scheduleCloudCleanupStatusDismissIfNeeded();
    // The two advances bracket the wait: at 3900 ms each message must still stand, at 4100 ms the
    // success must be gone and the others untouched.
    model.clock.advance(3900ms);
    EXPECT_EQ(model.cleanupMessage(), std::optional(c.message));
    model.clock.advance(200ms);
    EXPECT_EQ(!model.cleanupMessage().has_value(), c.goes);
  }
  // A new change within the 4 s starts a fresh wait.
  FakeStorageModel model;
  SettingsStorageFlows flows(model.env());
  model.cleanupAutoDismisses.set(true);
  model.cleanupMessage.set(QStringLiteral("完成"));
  flows.scheduleCloudCleanupStatusDismissIfNeeded();
  // The second message comes at 3000 ms. The first wait would end at 4000 ms, yet at 6000 ms the
  // message must still stand, being 3000 ms old. At 7100 ms it is 4100 ms old and has gone.
  model.clock.advance(3000ms);
  model.cleanupMessage.set(QStringLiteral("又完成"));
  flows.scheduleCloudCleanupStatusDismissIfNeeded();
  model.clock.advance(3000ms);
  EXPECT_TRUE(model.cleanupMessage().has_value());
  model.clock.advance(1100ms);
  EXPECT_FALSE(model.cleanupMessage().has_value());
}

TEST(SettingsStorageFlows, BackupResultsBecomeTheirNotes) {
  SettingsBackupResult exported;
  exported.count = 3;
  exported.fileName = QStringLiteral("olvu-backup.olvubackup");
  exported.archiveBytes = 1500;
  SettingsBackupResult imported;
  imported.count = 5;
  imported.skipped = 2;
  // Same counts as the plain import, 5 added and 2 skipped, plus 4 older than the cleanup limit.
  // That number alone adds the second sentence to the note.
  SettingsBackupResult importedOld = imported;
  importedOld.olderThanCleanup = 4;
  SettingsBackupResult cancelled;
  cancelled.outcome = SettingsActionOutcome::cancel();
  SettingsBackupResult failed;
  failed.outcome =
      SettingsActionOutcome::failure(QStringLiteral("这个备份文件不是剪贴板历史备份。"));
  // A cancelled run leaves no note at all, and a failure shows its own text with the error flag
  // up. The size in the export note is built with the same helper and the default locale, so the
  // row does not depend on the machine's number format.
  struct Case {
    const char* name;
    bool isExport;
    SettingsBackupResult result;
    std::optional<QString> note;
    bool error;
  } cases[] = {
      {"export", true, exported,
       QStringLiteral("已导出 3 条内容到 olvu-backup.olvubackup（") +
           settingsByteCountText(1500, QLocale()) + QStringLiteral("）。"),
       false},
      {"import", false, imported, QStringLiteral("导入完成：新增 5 条，跳过 2 条重复内容。"),
       false},
      {"import older than cleanup", false, importedOld,
       QStringLiteral("导入完成：新增 5 条，跳过 2 条重复内容。其中 4 "
                      "条早于自动清理期限，将在下次清理时删除。"),
       false},
      {"cancelled", true, cancelled, std::nullopt, false},
      {"failed", false, failed, QStringLiteral("这个备份文件不是剪贴板历史备份。"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStorageModel model;
    SettingsStorageFlows flows(model.env());
    c.isExport ? flows.exportBackup() : flows.importBackup();
    EXPECT_TRUE(flows.isRunningBackupOperation());
    // Both buttons are held while one runs: a second start does nothing.
    auto first = model.pendingBackup;
    // The copy in first keeps the running operation alive while the slot is emptied. If either
    // start below were let through, the fake would fill the slot again.
    model.pendingBackup = nullptr;
    flows.importBackup();
    flows.exportBackup();
    EXPECT_FALSE(model.pendingBackup);
    // Ends the first operation, which must release the hold and turn the result into the note
    // together.
    first(c.result);
    EXPECT_FALSE(flows.isRunningBackupOperation());
    EXPECT_EQ(flows.backupStatusMessage(), c.note);
    EXPECT_EQ(flows.backupStatusIsError(), c.error);
  }
}

// Goes through cancel, failure and success on one object, so what an earlier answer leaves behind
// is tested too. A cancel leaves no note, a failure leaves its message, and neither opens the
// card.
TEST(SettingsStorageFlows, ResetAsksThePasswordThenTheCard) {
  FakeStorageModel model;
  SettingsStorageFlows flows(model.env());
  model.nextAuthentication = SettingsActionOutcome::cancel();
  flows.authorizeReset();
  EXPECT_FALSE(flows.showsResetConfirmation());
  EXPECT_FALSE(flows.resetStatusMessage());

  model.nextAuthentication =
      SettingsActionOutcome::failure(QStringLiteral("身份验证失败，请重试。"));
  flows.authorizeReset();
  EXPECT_EQ(flows.resetStatusMessage(), QStringLiteral("身份验证失败，请重试。"));

  model.nextAuthentication = SettingsActionOutcome::done();
  flows.authorizeReset();
  EXPECT_FALSE(flows.resetStatusMessage()) << "a new start clears the old note";
  EXPECT_TRUE(flows.showsResetConfirmation());
  flows.cancelReset();
  EXPECT_EQ(model.resets, 0);
  // The cancelled card does not keep its authorization, so reaching it again takes a new prompt.
  flows.authorizeReset();
  flows.confirmReset();
  EXPECT_EQ(model.resets, 1);
  EXPECT_FALSE(flows.showsResetConfirmation());
  // Four authorizeReset calls make four prompts: the cancelled one, the failed one and two that
  // passed. Cancelling or confirming the card adds none.
  EXPECT_EQ(model.prompts, QStringList(4, QStringLiteral("重置应用")));
}

// A limit of -1 means none. Items are counted when the new limit is tighter: 10240 to 1024 counts,
// 1024 to 10240 does not. From -1 to 100 counts too, although 100 is the larger number, so a plain
// comparison would get this row wrong.
TEST(SettingsStorageFlows, ALimitThatWouldDeleteNowAsksFirst) {
  struct Case {
    const char* name;
    qint64 current;
    qint64 chosen;
    std::optional<qint64> counted; // none: nothing is counted
    bool asks;
  } cases[] = {
      {"no limit stays silent", 1024, -1, std::nullopt, false},
      {"a larger limit", 1024, 10240, std::nullopt, false},
      {"under use", 10240, 1024, 37, true},
      {"fits", 10240, 1024, 0, false},
      {"from unlimited", -1, 100, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row runs with both answers on a fresh model. Rows that ask nothing must end the same
    // way in both passes.
    for (bool confirm : {false, true}) {
      FakeStorageModel model;
      model.maxStorageMB.set(c.current);
      SettingsStorageFlows flows(model.env());
      flows.requestStorageLimit(c.chosen);
      EXPECT_EQ(bool(model.pendingCount), c.counted.has_value());
      if (model.pendingCount) model.pendingCount(*c.counted);
      ASSERT_EQ(flows.pendingStorageLimit().has_value(), c.asks);
      if (c.asks) {
        EXPECT_EQ(flows.pendingStorageLimit()->itemCount, *c.counted);
        EXPECT_EQ(model.maxStorageMB(), c.current) << "nothing stored before the answer";
        confirm ? flows.confirmStorageLimit() : flows.cancelStorageLimit();
        EXPECT_EQ(model.maxStorageMB(), confirm ? c.chosen : c.current);
      } else {
        // Reached without a count or with a count of 0. In both cases nothing would be deleted, so
        // the choice is stored with no card.
        EXPECT_EQ(model.maxStorageMB(), c.chosen);
      }
    }
  }
  // A later choice replaces an answer still being counted.
  FakeStorageModel model;
  model.maxStorageMB.set(10240);
  SettingsStorageFlows flows(model.env());
  flows.requestStorageLimit(100);
  auto stale = model.pendingCount;
  flows.requestStorageLimit(-1);
  // The count of 12 belongs to the limit of 100, which the choice of -1 has since replaced. Taking
  // it now would open a card for a limit nobody wants any more, so it must be ignored and -1 must
  // stay stored.
  stale(12);
  EXPECT_FALSE(flows.pendingStorageLimit());
  EXPECT_EQ(model.maxStorageMB(), -1);
}

// Units step by 1000, so 1500 reads as 1.5 kB. A negative count is shown as 0 bytes and not with a
// minus sign.
TEST(SettingsStorageFlows, ByteCountsReadInNormalWords) {
  EXPECT_EQ(settingsByteCountText(16, QLocale(QLocale::English)), QStringLiteral("16 bytes"));
  EXPECT_EQ(settingsByteCountText(1500, QLocale(QLocale::English)), QStringLiteral("1.5 kB"));
  EXPECT_EQ(settingsByteCountText(-5, QLocale(QLocale::English)), QStringLiteral("0 bytes"));
}

} // namespace
} // namespace olvu
