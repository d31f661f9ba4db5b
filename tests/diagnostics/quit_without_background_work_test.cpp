#include "diagnostics/quit_without_background_work.h"

#include "foundation/quit_signal.h"
#include "foundation/worker_pool.h"

#include <QScopeGuard>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace olvu {
namespace {

// At a quit with work still running on a worker, the teardown stops at the barrier: the store
// is closed and the process ends with the app's status, before anything the work reads goes.
TEST(BackgroundWorkQuitBarrierDeathTest, AQuitWithWorkStillRunningClosesTheStoreAndEndsThere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QuitSignal::raise();
        static QSemaphore never;
        workerPool().start([] { never.acquire(); });
        {
          BackgroundWorkQuitBarrier barrier([] { std::fputs("store closed\n", stderr); });
          barrier.setExitCode(7);
        }
        std::fputs("torn down further\n", stderr);
        std::exit(0);
      },
      testing::ExitedWithCode(7), "store closed");
}

// Outside a quit, or once the work has ended, the teardown goes on and the store is left to
// the parts that own it.
TEST(BackgroundWorkQuitBarrierTest, WithoutAQuitOrRunningWorkTheTeardownGoesOn) {
  for (const bool quitting : {false, true}) {
    SCOPED_TRACE(quitting);
    if (quitting) QuitSignal::raise();
    const auto lower = qScopeGuard([] { QuitSignal::resetForTesting(); });
    QSemaphore release;
    workerPool().start([&] { release.acquire(); });
    if (quitting) release.release(); // the work ends within the quit's wait
    bool closed = false;
    {
      BackgroundWorkQuitBarrier barrier([&] { closed = true; });
    }
    EXPECT_FALSE(closed);
    if (!quitting) release.release();
    workerPool().waitForIdle();
  }
}

} // namespace
} // namespace olvu
