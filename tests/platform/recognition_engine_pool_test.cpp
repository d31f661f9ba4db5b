#include "platform/recognition_engine_pool.h"

#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace olvu::test {
namespace {

constexpr std::chrono::milliseconds kIdleDelay = 10s;

// Engines that count how many were started and how many are alive.
struct FakeEngines {
  std::atomic<int> started{0};
  std::atomic<int> alive{0};

  std::function<RecognitionEnginePool::Engine()> starter() {
    return [this] {
      ++started;
      ++alive;
      return RecognitionEnginePool::Engine(new int(0), [this](void* engine) {
        delete static_cast<int*>(engine);
        --alive;
      });
    };
  }
};

void raiseTo(std::atomic<int>& most, int value) {
  int seen = most.load();
  while (seen < value && !most.compare_exchange_weak(seen, value)) {
  }
}

// Two lanes (the history's workers and the watched recognitions) recognise side by side with
// the three settings of the passes: they share one engine for each setting, and the set is
// used by one recognition at a time.
TEST(RecognitionEnginePoolTest, LanesShareOneEngineSetUsedByOneRecognitionAtATime) {
  ManualClock clock;
  RecognitionEnginePool pool(clock, kIdleDelay);
  FakeEngines engines;
  const std::array<QString, 3> keys{QStringLiteral("eng+chi_sim\n1"),
                                    QStringLiteral("eng+chi_sim\n0"), QStringLiteral("eng\n0")};
  std::atomic<int> holders{0};
  std::atomic<int> mostHolders{0};
  std::atomic<int> mostAlive{0};
  std::latch bothRunning(2);
  const auto lane = [&] {
    bothRunning.arrive_and_wait();
    for (int round = 0; round < 40; ++round) {
      for (size_t k = 0; k < keys.size(); ++k) {
        const RecognitionEnginePool::Lease lease = pool.acquire(keys[k], engines.starter());
        ASSERT_NE(lease.engine(), nullptr);
        raiseTo(mostHolders, ++holders);
        raiseTo(mostAlive, engines.alive.load());
        std::this_thread::yield();
        --holders;
      }
    }
  };
  std::thread history(lane);
  std::thread watched(lane);
  history.join();
  watched.join();
  EXPECT_EQ(engines.started, 3);
  EXPECT_LE(mostAlive, 3);
  EXPECT_EQ(mostHolders, 1);
  EXPECT_EQ(pool.engineCount(), 3);
}

// Uses of the pool on a fake clock, with the engines each should have left kept by its end. A
// step uses an engine on a lane's thread (`use`), holds one on this thread until the end
// (`hold`), or waits.
TEST(RecognitionEnginePoolTest, LetsTheEnginesGoAfterAnIdleTime) {
  struct Step {
    enum Kind { Use, Hold, Wait } kind;
    QString key;
    std::chrono::milliseconds wait{0};
  };
  const auto use = [](const char* key) { return Step{Step::Use, QString::fromLatin1(key)}; };
  const auto hold = [](const char* key) { return Step{Step::Hold, QString::fromLatin1(key)}; };
  const auto wait = [](std::chrono::milliseconds ms) { return Step{Step::Wait, {}, ms}; };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int kept;    // engines kept (and alive) at the end
    int started; // engines started in all
  };
  const std::vector<Case> cases = {
      {"never used", {wait(kIdleDelay * 2)}, 0, 0},
      {"idle just short of the delay", {use("a"), use("b"), wait(kIdleDelay - 1ms)}, 2, 2},
      {"idle for the delay", {use("a"), use("b"), wait(kIdleDelay)}, 0, 2},
      {"used again before the delay",
       {use("a"), wait(kIdleDelay - 1ms), use("b"), wait(kIdleDelay - 1ms)},
       2,
       2},
      {"held through the delay", {use("a"), hold("b"), wait(kIdleDelay * 3)}, 2, 2},
      {"started again after a release", {use("a"), wait(kIdleDelay), use("a")}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    FakeEngines engines;
    {
      RecognitionEnginePool pool(clock, kIdleDelay);
      std::optional<RecognitionEnginePool::Lease> held;
      for (const Step& step : c.steps) {
        if (step.kind == Step::Use) {
          std::thread lane([&] { pool.acquire(step.key, engines.starter()); });
          lane.join();
        } else if (step.kind == Step::Hold) {
          held.emplace(pool.acquire(step.key, engines.starter()));
        }
        // The lanes' uses reach the idle release on this thread.
        QCoreApplication::sendPostedEvents();
        clock.advance(step.wait);
      }
      // Released engines are stopped on a worker.
      workerPool().waitForIdle();
      EXPECT_EQ(pool.engineCount(), c.kept);
      EXPECT_EQ(engines.alive, c.kept);
      EXPECT_EQ(engines.started, c.started);
    }
  }
}

// An engine that cannot start is not kept: the next recognition tries again.
TEST(RecognitionEnginePoolTest, AnEngineThatCouldNotStartIsTriedAgain) {
  ManualClock clock;
  RecognitionEnginePool pool(clock, kIdleDelay);
  int tries = 0;
  const auto failing = [&tries] {
    ++tries;
    return RecognitionEnginePool::Engine();
  };
  EXPECT_EQ(pool.acquire(QStringLiteral("a"), failing).engine(), nullptr);
  EXPECT_EQ(pool.acquire(QStringLiteral("a"), failing).engine(), nullptr);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(pool.engineCount(), 0);
}

} // namespace
} // namespace olvu::test
