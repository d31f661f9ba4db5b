#include "capture/ocr/ocr_job_runner.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace olvu {
namespace {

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
