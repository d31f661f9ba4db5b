#include "foundation/worker_lane.h"
#include "foundation/worker_pool.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <QThreadStorage>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace olvu {
namespace {

// Holds workers until the test opens it, so a test decides what is running and what queued.
class Gate {
public:
  void wait() { opened_.wait(); }
  void open() { promise_.set_value(); }

private:
  std::promise<void> promise_;
  std::shared_future<void> opened_ = promise_.get_future().share();
};

// Records the order in which jobs ran, from any thread.
class RunOrder {
public:
  void add(int job) {
    QMutexLocker lock(&mutex_);
    order_.push_back(job);
  }
  std::vector<int> order() {
    QMutexLocker lock(&mutex_);
    return order_;
  }

private:
  QMutex mutex_;
  std::vector<int> order_;
};

TEST(WorkerPoolTest, WorkRunsOffTheReceiverThreadAndResultsComeBackOnIt) {
  WorkerPool pool({.name = QStringLiteral("test"), .maxThreads = 2});
  QObject receiver;
  QThread* workedOn = nullptr;
  QThread* appliedOn = nullptr;
  int applied = 0;
  bool voidApplied = false;
  pool.submit(
      [&] {
        workedOn = QThread::currentThread();
        return 42;
      },
      &receiver,
      [&](int value) {
        applied = value;
        appliedOn = QThread::currentThread();
      });
  pool.submit([] {}, &receiver, [&] { voidApplied = true; });
  QTRY_VERIFY_WITH_TIMEOUT(applied == 42 && voidApplied, 5000);
  EXPECT_NE(workedOn, QThread::currentThread());
  EXPECT_EQ(appliedOn, QThread::currentThread());
}

TEST(WorkerPoolTest, DropsTheResultWhenTheReceiverIsGoneWhileTheWorkRuns) {
  WorkerPool pool({.name = QStringLiteral("test"), .maxThreads = 1});
  Gate gate;
  bool applied = false;
  auto receiver = std::make_unique<QObject>();
  pool.submit(
      [&] {
        gate.wait();
        return 1;
      },
      receiver.get(), [&](int) { applied = true; });
  receiver.reset();
  gate.open();
  pool.waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_FALSE(applied);
}

TEST(WorkerPoolTest, QueuedJobsRunByPriorityAndBackgroundJobsOnALoweredThread) {
  WorkerPool pool({.name = QStringLiteral("test"), .maxThreads = 1});
  Gate gate;
  RunOrder order;
  QThread::Priority backgroundPriority = QThread::InheritPriority;
  QThread::Priority nextPriority = QThread::LowPriority;
  pool.start([&] { gate.wait(); }); // the one thread is busy: the rest queue
  pool.start([&] { order.add(1); });
  pool.start(
      [&] {
        order.add(2);
        backgroundPriority = QThread::currentThread()->priority();
        // Runs on the same (only) thread once this job is over.
        pool.start([&] { nextPriority = QThread::currentThread()->priority(); });
      },
      WorkPriority::Background);
  pool.start([&] { order.add(3); }, WorkPriority::Interactive);
  gate.open();
  pool.waitForIdle();
  EXPECT_EQ(order.order(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(backgroundPriority, QThread::LowPriority);
  EXPECT_NE(nextPriority, QThread::LowPriority); // the thread went back for the next job
}

// Stands for what Qt keeps per thread (font engines and faces): gone when the thread ends.
std::atomic<int> g_storageGone{0};
struct PerThreadCache {
  ~PerThreadCache() { ++g_storageGone; }
};

// A pool's end-of-thread work runs once on each thread as it ends after its idle time, and
// after the thread's own Qt storage is gone, so what it gives back includes that storage.
TEST(WorkerPoolTest, AThreadThatEndsRunsTheEndWorkAfterItsQtStorageIsGone) {
  g_storageGone = 0;
  std::atomic<int> ended{0};
  std::atomic<int> storageGoneBeforeEnd{-1};
  {
    WorkerPool pool({.name = QStringLiteral("test"),
                     .maxThreads = 1,
                     .idleExpiry = std::chrono::milliseconds(20),
                     .atThreadEnd = [&] {
                       storageGoneBeforeEnd = g_storageGone.load();
                       ++ended;
                     }});
    QThreadStorage<PerThreadCache*> cache;
    for (int i = 0; i < 3; ++i)
      pool.start([&] {
        if (!cache.hasLocalData()) cache.setLocalData(new PerThreadCache);
      });
    pool.waitForIdle();
    for (int waited = 0; ended == 0 && waited < 5000; waited += 10)
      QThread::msleep(10);
    EXPECT_EQ(ended, 1); // three jobs, one thread, one end
    EXPECT_EQ(storageGoneBeforeEnd, 1);
  }
  // A pool with no end work lets its threads end as well (nothing empty is called).
  WorkerPool plain({.name = QStringLiteral("test"), .idleExpiry = std::chrono::milliseconds(1)});
  plain.start([] {});
  plain.waitForIdle();
  QThread::msleep(50);
  EXPECT_EQ(ended, 1);
}

struct LaneCase {
  const char* name;
  int maxRunning;
};

class WorkerLaneTest : public testing::TestWithParam<LaneCase> {};

TEST_P(WorkerLaneTest, NeverRunsMoreThanItsShareAndStartsJobsInOrder) {
  WorkerPool pool({.name = QStringLiteral("test"), .maxThreads = 4});
  WorkerLane lane(pool, GetParam().maxRunning, WorkPriority::Normal);
  std::atomic<int> running = 0;
  std::atomic<int> mostAtOnce = 0;
  RunOrder started;
  for (int job = 0; job < 40; ++job) {
    lane.start([&, job] {
      started.add(job);
      const int now = ++running;
      int most = mostAtOnce.load();
      while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
      }
      QThread::yieldCurrentThread();
      --running;
    });
  }
  lane.waitForIdle();
  EXPECT_LE(mostAtOnce.load(), GetParam().maxRunning);
  ASSERT_EQ(started.order().size(), 40u);
  if (GetParam().maxRunning == 1) {
    for (int job = 0; job < 40; ++job)
      EXPECT_EQ(started.order()[static_cast<size_t>(job)], job);
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, WorkerLaneTest,
                         testing::Values(LaneCase{"OneAtATime", 1}, LaneCase{"TwoAtATime", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkerLaneClearTest, DropsQueuedJobsAndTheirResultsButFinishesTheRunningOne) {
  WorkerPool pool({.name = QStringLiteral("test"), .maxThreads = 2});
  WorkerLane lane(pool, 1, WorkPriority::Normal);
  QObject receiver;
  Gate gate;
  RunOrder ran;
  std::vector<int> applied;
  for (int job = 0; job < 4; ++job) {
    lane.submit(
        [&, job] {
          if (job == 0) gate.wait();
          ran.add(job);
          return job;
        },
        &receiver, [&](int value) { applied.push_back(value); });
  }
  lane.clear();
  gate.open();
  lane.waitForIdle();
  QTRY_VERIFY_WITH_TIMEOUT(!applied.empty(), 5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(ran.order(), (std::vector<int>{0}));
  EXPECT_EQ(applied, (std::vector<int>{0}));
}

} // namespace
} // namespace olvu
