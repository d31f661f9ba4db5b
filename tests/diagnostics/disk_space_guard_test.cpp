/*
 * Runs the disk space guard and its monitor against a made-up amount of free space and a manual
 * clock. A test sets available_, then moves the clock, simulates a wake or reports a write, and
 * reads_ tells whether that led to a new reading. The outcome is seen in the pause flag, the
 * alerts, the stored state and the interval to the next check.
 */
#include "diagnostics/disk_space_guard.h"
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "platform/fake/fake_system_wake_notifier.h"
#include "platform/system_log.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace olvu {
namespace {

using DiskSpaceMonitoringPolicy::Alert;
using DiskSpaceMonitoringPolicy::State;

// Texts are checked in their source language.
class ChineseInterface : public ::testing::Test {
protected:
  void SetUp() override { setSystemPreferredLanguagesForTesting(QStringList{"zh-Hans"}); }
  void TearDown() override { setSystemPreferredLanguagesForTesting(std::nullopt); }
};

class DiskSpaceGuardTest : public ChineseInterface {
protected:
  std::unique_ptr<Preferences> prefs_ = Preferences::makePrivate();
  ManualClock clock_;
  std::expected<qint64, Error> available_ = 50'000'000'000;
  int reads_ = 0;
  DiskSpaceMonitor::CapacityProvider provider() {
    // The lambda looks at available_ anew on each call, so a test can change the free space
    // between checks. It holds this, so the fixture must outlive whatever calls it.
    return [this] {
      ++reads_;
      return available_;
    };
  }
};

TEST_F(DiskSpaceGuardTest, ChecksOnScheduleOnWakeAndPersistsTheState) {
  FakeSystemWakeNotifier wake;
  DiskSpaceGuard guard(*prefs_, provider(), clock_);
  guard.startDiskSpaceMonitoring(&wake);
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(guard.monitor().scheduledCheckInterval(), 18000);
  available_ = 1'500'000'000;
  clock_.advance(18000s);
  EXPECT_EQ(reads_, 2);
  // 1,500,000,000 bytes is low but not critical, so the wait drops from 18000 s to 600 s and
  // storing goes on.
  EXPECT_EQ(guard.monitor().scheduledCheckInterval(), 600);
  EXPECT_EQ(DiskSpaceMonitor::loadState(*prefs_), (State{true, false, false}));
  wake.simulateWake();
  QCoreApplication::processEvents();
  EXPECT_EQ(reads_, 3);
  clock_.advance(599s); // the wake check replaced the pending one
  EXPECT_EQ(reads_, 3);
  // The earlier check and the new one would both fall due at this second; a count of 4 rather than
  // 5 shows that only one is left.
  clock_.advance(1s);
  EXPECT_EQ(reads_, 4);
}

// A failed reading is not taken for a full disk: no evaluation is passed on, and the next check
// follows the stored state, after 600 s within a low-space episode and 18000 s outside one.
TEST_F(DiskSpaceGuardTest, ReadFailureKeepsTheStateAndRetries) {
  SystemLog::setSinkForTesting([](SystemLog::Level, const QString&, const QString&) {});
  for (const bool inEpisode : {false, true}) {
    prefs_->resetDomain();
    if (inEpisode)
      prefs_->set(DiskSpaceMonitor::kStateKey,
                  DiskSpaceMonitoringPolicy::encodeState({true, false, false}));
    available_ = std::unexpected(Error::posix(EIO));
    DiskSpaceMonitor monitor(*prefs_, provider(), clock_);
    int evaluations = 0;
    monitor.onEvaluation = [&](const DiskSpaceMonitor::Evaluation&) { ++evaluations; };
    monitor.checkNow();
    EXPECT_EQ(monitor.scheduledCheckInterval(), inEpisode ? 600 : 18000);
    EXPECT_EQ(evaluations, 0);
  }
  SystemLog::setSinkForTesting(nullptr);
}

TEST_F(DiskSpaceGuardTest, ForcedOutOfSpaceWritePausesAndAlertsOncePerEpisode) {
  DiskSpaceGuard guard(*prefs_, provider(), clock_);
  std::vector<Alert> alerts;
  guard.onAlert = [&](Alert alert) { alerts.push_back(alert); };
  guard.startDiskSpaceMonitoring(nullptr);
  QSignalSpy changes(&guard, &DiskSpaceGuard::clipboardStoragePausedForLowDiskSpaceChanged);
  // Writes to /dev/full fail with ENOSPC on Linux. Unbuffered makes write itself return -1 instead
  // of leaving the failure to a later flush.
  QFile full("/dev/full");
  ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  ASSERT_EQ(full.write("x"), -1);
  // The code given here is not the out-of-space one, so the cause has to be recognised from the
  // system's error text. available_ still holds 50 GB, so the pause comes from this failure and
  // not from a reading.
  const Error failure = Error::file(kFileWriteUnknown, full.errorString());
  EXPECT_TRUE(guard.handleWriteFailure(failure)) << full.errorString().toStdString();
  EXPECT_TRUE(guard.isClipboardStoragePausedForLowDiskSpace());
  EXPECT_EQ(alerts, std::vector<Alert>{Alert::CriticalSpace});
  EXPECT_TRUE(guard.handleWriteFailure(Error::posix(ENOSPC)));
  EXPECT_EQ(alerts.size(), 1u); // already shown in this episode
  EXPECT_FALSE(guard.handleWriteFailure(Error::posix(EACCES)));
  EXPECT_EQ(changes.size(), 1); // paused once; the repeat changed nothing
  EXPECT_EQ(guard.monitor().scheduledCheckInterval(), 30);
  clock_.advance(30s); // plenty of space again: the pause lifts
  EXPECT_FALSE(guard.isClipboardStoragePausedForLowDiskSpace());
  EXPECT_EQ(changes.size(), 2);
}

// While storing is paused the monitor looks again within 30 s, and at once when a write
// went through; otherwise it keeps its intervals and a write changes nothing.
TEST_F(DiskSpaceGuardTest, PausedStorageLooksAgainSoon) {
  enum class Step { Start, Advance, Write };
  struct Case {
    const char* name;
    Step step;
    std::chrono::seconds advance;
    qint64 available;
    int reads;
    bool paused;
    double interval;
  };
  // The rows share one guard and run in order, so each starts from the state the one before left,
  // and reads counts from the beginning. A write leads to a reading only while storing is paused:
  // the healthy row has 100 MB free yet stays at 4 reads. The last row resumes at 1.2 GB, above
  // the 1 GB that lifts a pause, but keeps the 600 s interval because it is below 2 GB.
  const Case cases[] = {
      {"full at start", Step::Start, 0s, 100'000'000, 1, true, 30},
      {"not yet", Step::Advance, 29s, 100'000'000, 1, true, 30},
      {"within 30 s", Step::Advance, 1s, 100'000'000, 2, true, 30},
      {"write while still full", Step::Write, 0s, 100'000'000, 3, true, 30},
      {"write after space came back", Step::Write, 0s, 3'000'000'000, 4, false, 18000},
      {"write while healthy", Step::Write, 0s, 100'000'000, 4, false, 18000},
      {"low but storing", Step::Advance, 18000s, 1'500'000'000, 5, false, 600},
      {"write while low", Step::Write, 0s, 100'000'000, 5, false, 600},
      {"full on schedule", Step::Advance, 600s, 100'000'000, 6, true, 30},
      {"freed, next look", Step::Advance, 30s, 1'200'000'000, 7, false, 600},
  };
  DiskSpaceGuard guard(*prefs_, provider(), clock_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    available_ = c.available;
    switch (c.step) {
    case Step::Start:
      guard.startDiskSpaceMonitoring(nullptr);
      break;
    case Step::Advance:
      clock_.advance(c.advance);
      break;
    case Step::Write:
      guard.monitor().noteSuccessfulWrite();
      break;
    }
    EXPECT_EQ(reads_, c.reads);
    EXPECT_EQ(guard.isClipboardStoragePausedForLowDiskSpace(), c.paused);
    EXPECT_EQ(guard.monitor().scheduledCheckInterval(), c.interval);
  }
}

} // namespace
} // namespace olvu
