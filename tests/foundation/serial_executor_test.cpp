/*
 * Checks a queue that runs its jobs one by one on a worker thread. post() queues a job,
 * runAndWait() blocks until its job is done, and submit() hands the job's result to a callback on
 * the receiver's thread through that thread's event loop. waitForIdle() covers the jobs but not
 * the callbacks still waiting for delivery there.
 */
#include "foundation/serial_executor.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace olvu {
namespace {

TEST(SerialExecutorTest, RunsJobsOneAtATimeInOrderOffTheGuiThread) {
  SerialExecutor executor(QStringLiteral("test"));
  std::vector<int> order;
  QMutex mutex;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> onGuiThread{false};
  QThread* gui = QThread::currentThread();
  for (int i = 0; i < 200; ++i) {
    executor.post([&, i] {
      // A count other than zero on entry means another job is still inside.
      if (running.fetch_add(1) != 0) overlapped = true;
      if (QThread::currentThread() == gui) onGuiThread = true;
      {
        // If jobs did overlap, an unguarded push_back would be a data race; with the lock the test
        // fails by its checks instead.
        QMutexLocker lock(&mutex);
        order.push_back(i);
      }
      running.fetch_sub(1);
    });
  }
  executor.waitForIdle();
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(onGuiThread);
}

TEST(SerialExecutorTest, ResultsArriveOnTheReceiverThreadAndAreDroppedWhenItIsGone) {
  SerialExecutor executor(QStringLiteral("test"));
  QObject receiver;
  std::vector<int> applied;
  QThread* appliedOn = nullptr;
  for (int i = 1; i <= 3; ++i) {
    executor.submit([i] { return i * 10; }, &receiver,
                    [&](int value) {
                      applied.push_back(value);
                      appliedOn = QThread::currentThread();
                    });
  }
  bool voidApplied = false;
  executor.submit([] {}, &receiver, [&] { voidApplied = true; });

  int droppedRuns = 0;
  auto gone = std::make_unique<QObject>();
  executor.submit([] { return 1; }, gone.get(), [&](int) { ++droppedRuns; });
  // No events have been processed since the submit, so the callback can't have run yet; destroying
  // the receiver must discard it.
  gone.reset();

  executor.waitForIdle();
  // The void job was queued after the three others, so once its callback has run theirs have too;
  // QTRY spins the event loop to deliver them.
  QTRY_VERIFY_WITH_TIMEOUT(voidApplied, 5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(applied, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(appliedOn, QThread::currentThread());
  EXPECT_EQ(droppedRuns, 0);
}

TEST(SerialExecutorTest, RunAndWaitFollowsPostedJobsAndRunsInlineOnTheWorker) {
  SerialExecutor executor(QStringLiteral("test"));
  std::vector<int> order;
  executor.post([&] { order.push_back(1); });
  executor.runAndWait([&] {
    order.push_back(2);
    executor.runAndWait([&] { order.push_back(3); }); // from the worker: inline, no deadlock
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// An executor whose last owner lets go after the application object is gone (a worker job
// finishing while the process exits) still stops: queued events are no longer delivered then.
TEST(SerialExecutorDeathTest, StopsWhenDestroyedAfterTheApplicationObject) {
  // This style starts the child as a fresh run of the test program; a plain fork would carry over
  // just the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto executor = std::make_unique<SerialExecutor>(QStringLiteral("test"));
        executor->waitForIdle();
        // The child never returns to main, so ending the application here is its only end.
        QCoreApplication::instance()->~QCoreApplication();
        executor.reset();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace olvu
