#include "capture/ocr/ocr_job_runner.h"

#include "foundation/quit_signal.h"

#include <QCoreApplication>
#include <QObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace olvu {
namespace {

// A quit: the runner goes without waiting for the job that runs on (a recognition that does
// not give up), and the jobs after it never start.
TEST(OCRJobRunner, AQuitAbandonsTheRunningJobAndSkipsTheRest) {
  auto runner = std::make_unique<OCRJobRunner>();
  QObject receiver;
  QSemaphore entered;
  QSemaphore release;
  std::atomic<bool> laterJobRan{false};
  runner->run(
      [&] {
        entered.release();
        release.acquire();
        return 1;
      },
      &receiver, [](int) {});
  runner->run(
      [&] {
        laterJobRan = true;
        return 2;
      },
      &receiver, [](int) {});
  ASSERT_TRUE(entered.tryAcquire(1, 10000));
  std::atomic<bool> released{false};
  // Before abandoning was possible the destructor waited here for ever; the test then ends
  // the job after a while, and sees the order.
  std::thread rescue([&] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    released = true;
    release.release();
  });
  QuitSignal::raise();
  const auto lower = qScopeGuard([] { QuitSignal::resetForTesting(); });
  runner.reset();
  EXPECT_FALSE(released.load());
  rescue.join();
  QTest::qWait(200); // the abandoned thread moves on to the skipped job
  EXPECT_FALSE(laterJobRan.load());
}

TEST(OCRJobRunner, RunsQueuedJobsOneAtATimeInOrder) {
  OCRJobRunner runner;
  QObject receiver;
  std::atomic<int> running = 0;
  std::atomic<int> mostAtOnce = 0;
  std::mutex mutex;
  QList<int> started;
  QList<int> applied;
  for (int job = 0; job < 5; ++job) {
    runner.run(
        [&, job] {
          const int now = ++running;
          mostAtOnce = std::max(mostAtOnce.load(), now);
          {
            std::lock_guard lock(mutex);
            started.append(job);
          }
          QThread::yieldCurrentThread();
          --running;
          return job * 10;
        },
        &receiver,
        [&](int result) {
          EXPECT_EQ(QThread::currentThread(), receiver.thread());
          applied.append(result);
        });
  }
  runner.waitForIdle();
  QTRY_COMPARE(applied.size(), 5);
  EXPECT_EQ(mostAtOnce.load(), 1);
  EXPECT_EQ(started, (QList<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(applied, (QList<int>{0, 10, 20, 30, 40}));
}

TEST(OCRJobRunner, DropsTheResultWhenTheReceiverIsGone) {
  OCRJobRunner runner;
  bool appliedToDeleted = false;
  auto* receiver = new QObject;
  runner.run([] { return 1; }, receiver, [&](int) { appliedToDeleted = true; });
  runner.waitForIdle();
  delete receiver;
  QCoreApplication::processEvents();
  EXPECT_FALSE(appliedToDeleted);
}

} // namespace
} // namespace olvu
