/*
 * Drives a reminder controller with reported update phases, a manual clock and a fake wake
 * notifier, and counts how often it asks about a restart. ready() reports an installable update;
 * the controller weighs its stored record against the clock and calls the fixture's alert
 * callback, which returns answer_. A test therefore sets answer_ before it reports the update.
 * Time passes through advance(), or through a clock jump followed by a simulated wake.
 */
#include "diagnostics/olvu_app_update_reminder_controller.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "platform/fake/fake_system_wake_notifier.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace olvu {
namespace {

using Choice = OlvuAppUpdateReminderChoice;
using Phase = OlvuAppUpdatePhase;

// at(10, 15) is 10 March 2026, 15:00 UTC, which is also where the fixture's clock starts.
QDateTime at(int day, int hour) {
  return QDateTime(QDate(2026, 3, day), QTime(hour, 0), QTimeZone::utc());
}

class OlvuAppUpdateReminderTest : public ::testing::Test {
protected:
  std::unique_ptr<Preferences> defaults_ = Preferences::makePrivate();
  ManualClock clock_{at(10, 15)};
  FakeSystemWakeNotifier wake_;
  Choice answer_ = Choice::RestartLater;
  int alerts_ = 0;
  int installs_ = 0;
  // Copied from the store while the callback runs, so it shows whether the record was written
  // before the question was put.
  std::optional<OlvuAppUpdateReminderRecord> recordDuringAlert_;
  // Declared last and so destroyed first, while the preferences, clock and wake notifier handed to
  // it still exist.
  std::unique_ptr<OlvuAppUpdateReminderController> reminder_;

  void SetUp() override {
    reminder_ = std::make_unique<OlvuAppUpdateReminderController>(
        *defaults_, clock_, QTimeZone::utc(),
        [this] {
          ++alerts_;
          recordDuringAlert_ = reminder_->storedReminder();
          return answer_;
        },
        &wake_);
  }
  // The question is asked inside this call when it is due, so alerts_ can be checked right after
  // it.
  void ready(const QString& version = QStringLiteral("2.0"), bool automatic = true) {
    reminder_->update(Phase::readyToInstall(version), automatic, [this] { ++installs_; });
  }
  void advance(std::chrono::milliseconds by) {
    clock_.advance(by);
    QCoreApplication::processEvents();
  }
};

// When the question is due, from the record and the clock.
TEST_F(OlvuAppUpdateReminderTest, AsksOncePerDayPerVersion) {
  struct Row {
    const char* name;
    std::optional<OlvuAppUpdateReminderRecord> record;
    QString version;
    bool asks;
  };
  // A day here is a calendar day, not 24 hours: at 10 March 15:00 a record from 9 March 22:00 is
  // just 17 hours old, yet the question is due again.
  const std::vector<Row> rows{
      {"no record", std::nullopt, "2.0", true},
      {"asked today at 10:00", OlvuAppUpdateReminderRecord{"2.0", at(10, 10)}, "2.0", false},
      {"asked yesterday at 22:00", OlvuAppUpdateReminderRecord{"2.0", at(9, 22)}, "2.0", true},
      {"asked today about another version", OlvuAppUpdateReminderRecord{"1.9", at(10, 10)}, "2.0",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears the store and builds a new controller, so that no record or deadline of the row
    // before reaches this one.
    defaults_->resetDomain();
    SetUp();
    alerts_ = 0;
    if (row.record) reminder_->storeReminder(row.record->version, row.record->promptedAt);
    ready(row.version);
    EXPECT_EQ(alerts_, row.asks ? 1 : 0);
    if (row.asks) {
      // Written before the alert showed.
      EXPECT_EQ(recordDuringAlert_, (OlvuAppUpdateReminderRecord{row.version, at(10, 15)}));
    } else {
      EXPECT_EQ(reminder_->reminderDeadline(), at(11, 10)); // tomorrow 10:00
    }
  }
}

TEST_F(OlvuAppUpdateReminderTest, RestartLaterAsksAgainADayLater) {
  ready();
  ASSERT_EQ(alerts_, 1);
  EXPECT_EQ(reminder_->reminderDeadline(), at(11, 15));
  ready(); // the same day: no second question
  // 23 hours lead to 11 March 14:00, an hour short of the deadline: the date has changed, but the
  // timer has not fired. The next hour reaches 15:00 and asks again.
  advance(std::chrono::hours(23));
  EXPECT_EQ(alerts_, 1);
  advance(std::chrono::hours(1));
  EXPECT_EQ(alerts_, 2);
  EXPECT_EQ(installs_, 0);
}

TEST_F(OlvuAppUpdateReminderTest, ResumePastTheDeadlineAsksAtOnce) {
  ready();
  ASSERT_EQ(alerts_, 1);
  // A suspend: the wall clock jumps past the deadline while the timer stood still.
  clock_.setNow(at(12, 8));
  // The jump alone asks nothing; the wake makes the controller compare the deadline, 11 March
  // 15:00, with the new time.
  EXPECT_EQ(alerts_, 1);
  wake_.simulateWake();
  EXPECT_EQ(alerts_, 2);
  // A resume before the deadline asks nothing.
  clock_.setNow(at(12, 20));
  wake_.simulateWake();
  EXPECT_EQ(alerts_, 2);
}

TEST_F(OlvuAppUpdateReminderTest, RestartNowInstallsOnceAndArmsNothing) {
  answer_ = Choice::RestartNow;
  ready();
  EXPECT_EQ(installs_, 1);
  EXPECT_FALSE(reminder_->reminderDeadline());
  EXPECT_EQ(clock_.activeTimerCount(), 0);
}

TEST_F(OlvuAppUpdateReminderTest, NothingPendingWithoutAReadyUpdateOrAutomaticDownloads) {
  ready();
  ASSERT_TRUE(reminder_->reminderDeadline());
  // The same version with automatic downloads off withdraws both the pending version and its
  // deadline.
  ready(QStringLiteral("2.0"), false);
  EXPECT_FALSE(reminder_->pendingVersion());
  EXPECT_FALSE(reminder_->reminderDeadline());
  reminder_->update(Phase::downloading(QStringLiteral("2.1")), true, [] {});
  // 48 hours go well past the old deadline, so a timer left armed would raise the count.
  advance(std::chrono::hours(48));
  EXPECT_EQ(alerts_, 1);
  EXPECT_TRUE(reminder_->storedReminder()); // the record stays
}

// The nested update names 2.1 because the record for 2.0 does not hold back a question about
// another version. Just the alert already on screen can stop it here.
TEST_F(OlvuAppUpdateReminderTest, NoSecondAlertWhileOneIsOnScreen) {
  reminder_ = std::make_unique<OlvuAppUpdateReminderController>(
      *defaults_, clock_, QTimeZone::utc(), [this] {
        ++alerts_;
        // Nested event-loop work during the modal alert asks again.
        reminder_->update(Phase::readyToInstall(QStringLiteral("2.1")), true, [] {});
        return Choice::RestartLater;
      });
  ready();
  EXPECT_EQ(alerts_, 1);
}

} // namespace
} // namespace olvu
