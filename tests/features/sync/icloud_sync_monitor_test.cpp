/*
 * Feeds scripted cloud events to an ICloudSyncMonitor and checks the status line it leaves in the
 * shared SyncState. A script step either moves the manual clock or sends an event through the fake
 * mirror; status() then folds the state into one string. Time passes only by script, so the delay
 * before a failure shows can be tested to the second. Further tests cover account status, provider
 * switches, the import hook and the stored provider override.
 */
#include "features/sync/icloud_sync_monitor.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "platform/fake/fake_cloud_mirror.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace olvu {
namespace {

// An event as the script writes it: e/i/s for export, import, set-up; "+" in progress,
// "ok" finished well, "fail" finished badly (with an optional text after ':').
CloudMirrorEvent event(const QString& text) {
  CloudMirrorEvent e;
  e.type = text.startsWith('e') ? 2 : text.startsWith('i') ? 1 : 0;
  const QString rest = text.mid(1);
  e.inProgress = rest == "+";
  e.succeeded = rest == "ok";
  // A bare "fail" leaves both flags false and sets no message, which is how "efail" gives an error
  // line with no text after it.
  if (rest.startsWith("fail:")) e.errorMessage = rest.mid(5);
  return e;
}

class ICloudSyncMonitorTest : public ::testing::Test {
protected:
  SyncState state_;
  ManualClock clock_;
  FakeCloudMirror mirror_;
  SyncProvider selected_ = SyncProvider::ICloud;
  int importRefreshes_ = 0;
  // Declared last: it is built from the state, the clock, the mirror and hooks that read the other
  // members, so those must exist before it and outlive it.
  ICloudSyncMonitor monitor_{state_, clock_, &mirror_, hooks()};

  ICloudSyncMonitor::Hooks hooks() {
    ICloudSyncMonitor::Hooks h;
    h.selectedProvider = [this] { return selected_; };
    // The key comes back as its own translation, so the expected texts are the keys themselves,
    // with %@ replaced by the argument.
    h.localized = [](const QString& key) { return key; };
    h.formatted = [](const QString& key, const QString& arg) {
      return QString(key).replace("%@", arg);
    };
    h.refreshAfterImport = [this] { ++importRefreshes_; };
    return h;
  }
  void SetUp() override {
    state_.activeProvider.set(SyncProvider::ICloud);
    monitor_.configureICloudSyncMonitor();
    monitor_.refreshSyncPresentation();
  }
  void send(const QString& script) {
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
      if (step.startsWith("wait")) {
        clock_.advance(std::chrono::seconds(step.mid(4).toInt()));
      } else {
        mirror_.sendEvent(event(step));
      }
      // Lets anything the step posted to the event loop run before the next step or the check.
      QCoreApplication::processEvents();
    }
  }
  QString status() const {
    return state_.statusText() + " / " + state_.detailText() + (state_.statusIsError() ? " !" : "");
  }
};

// Scripted event sequences and the status line they leave.
TEST_F(ICloudSyncMonitorTest, EventSequencesGiveTheStatusLine) {
  struct Row {
    const char* script;
    const char* status;
  };
  // The failure rows pin the delay: after 5 s nothing shows, after 6 s the error does. A second
  // failure starts the wait afresh: after a, 4 s, b, 4 s, failure a is 8 s old but neither shows.
  // A started or finished export drops the waiting failure, and set-up events leave the text of a
  // running transfer alone.
  const Row rows[] = {
      {"", "iCloud 同步已启用 / "},
      {"e+", "iCloud 同步已启用 / 正在上传到 iCloud…"},
      {"i+", "iCloud 同步已启用 / 正在从 iCloud 下载…"},
      {"e+ eok", "iCloud 同步已启用 / 已同步"},
      {"i+ s+", "iCloud 同步已启用 / 正在从 iCloud 下载…"},
      {"e+ sok", "iCloud 同步已启用 / 正在上传到 iCloud…"},
      {"efail:quota wait5 eok wait5", "iCloud 同步已启用 / 已同步"},
      {"efail:quota wait5 e+ wait5", "iCloud 同步已启用 / 正在上传到 iCloud…"},
      {"efail:quota wait5", "iCloud 同步已启用 / "},
      {"efail:quota wait6", "iCloud 同步出错 / 同步出错：quota !"},
      {"efail wait6", "iCloud 同步出错 / 同步出错 !"},
      {"efail:a wait4 ifail:b wait4", "iCloud 同步已启用 / "},
      {"efail:a wait4 ifail:b wait6", "iCloud 同步出错 / 同步出错：b !"},
      {"efail:quota wait6 eok", "iCloud 同步已启用 / 已同步"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    // The rows share one monitor, so activity and any failure still waiting are cleared first; the
    // one left by "efail:quota wait5" could otherwise fall due in the next row.
    state_.iCloudSyncActivity.set(ICloudSyncActivity());
    monitor_.cancelPendingFailure();
    monitor_.refreshSyncPresentation();
    send(QString::fromUtf8(row.script));
    EXPECT_EQ(status(), QString::fromUtf8(row.status));
  }
}

TEST_F(ICloudSyncMonitorTest, ARepeatedFailureChangesNothing) {
  send("efail:quota wait6");
  int changes = 0;
  // Connected once the first failure is already shown, so that change isn't counted.
  QObject::connect(&state_.iCloudSyncActivity, &PublishedSignal::changed, [&] { ++changes; });
  send("efail:quota wait6");
  EXPECT_EQ(changes, 0);
}

TEST_F(ICloudSyncMonitorTest, LocalStoreIgnoresEventsAndShowsLocalText) {
  state_.activeProvider.set(SyncProvider::Local);
  monitor_.refreshSyncPresentation();
  send("e+ iok efail:x wait6");
  EXPECT_EQ(status(), "当前仅保存在本机 / ");
  EXPECT_EQ(importRefreshes_, 0);
}

TEST_F(ICloudSyncMonitorTest, OnlyAFinishedImportRefreshesTheLists) {
  send("i+ eok e+ ifail:x");
  EXPECT_EQ(importRefreshes_, 0);
  send("iok");
  EXPECT_EQ(importRefreshes_, 1);
}

TEST_F(ICloudSyncMonitorTest, AFailureFallingDueDuringASwitchIsDropped) {
  send("efail:x");
  // Set while the failure is still waiting, so its delay ends in the middle of the switch.
  state_.isSwitchingSyncProvider.set(true);
  send("wait6");
  EXPECT_EQ(status(), "iCloud 同步已启用 / ");
}

TEST_F(ICloudSyncMonitorTest, StoppedMonitorHearsNothing) {
  monitor_.stopMonitoring();
  send("e+");
  EXPECT_EQ(status(), "iCloud 同步已启用 / ");
}

TEST_F(ICloudSyncMonitorTest, AccountStatusMapsToTheStatusLine) {
  struct Row {
    CloudAccountStatus account;
    bool requestFails;
    SyncProvider active;
    const char* status;
  };
  using enum CloudAccountStatus;
  // A failed request sets the error mark but keeps the enabled text, while a bad account changes
  // both. With the local store active, a missing account isn't reported.
  const Row rows[] = {
      {Available, false, SyncProvider::ICloud, "iCloud 同步已启用 / "},
      {Restricted, false, SyncProvider::ICloud, "iCloud 同步出错 / iCloud 账户受限 !"},
      {NoAccount, false, SyncProvider::ICloud, "iCloud 同步出错 / 未登录 iCloud 账户 !"},
      {CouldNotDetermine, false, SyncProvider::ICloud,
       "iCloud 同步出错 / 暂时无法确定 iCloud 状态 !"},
      {TemporarilyUnavailable, false, SyncProvider::ICloud,
       "iCloud 同步出错 / 暂时无法确定 iCloud 状态 !"},
      {Available, true, SyncProvider::ICloud,
       "iCloud 同步已启用 / iCloud 账户状态检查失败：down !"},
      {NoAccount, false, SyncProvider::Local, "当前仅保存在本机 / "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.account));
    mirror_.accountStatus = row.account;
    mirror_.accountStatusError.reset();
    if (row.requestFails) mirror_.accountStatusError = Error{"CK", 4, "down"};
    state_.activeProvider.set(row.active);
    monitor_.refreshICloudAccountStatus();
    QCoreApplication::processEvents();
    EXPECT_EQ(status(), QString::fromUtf8(row.status));
  }
}

TEST(DesiredSyncProviderOverrideTest, ReadsOnlyTheTwoProviderTexts) {
  auto defaults = Preferences::makePrivate();
  EXPECT_EQ(desiredSyncProviderOverride(*defaults), std::nullopt);
  // An unset key and an unknown text such as "cloud" both read as no override.
  const std::pair<const char*, std::optional<SyncProvider>> rows[] = {
      {"local", SyncProvider::Local}, {"icloud", SyncProvider::ICloud}, {"cloud", std::nullopt}};
  for (const auto& [text, expected] : rows) {
    defaults->set(QStringLiteral("olvu.sync.desiredProvider"), text);
    EXPECT_EQ(desiredSyncProviderOverride(*defaults), expected) << text;
  }
}

} // namespace
} // namespace olvu
