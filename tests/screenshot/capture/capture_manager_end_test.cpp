#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_permission_service.h"
#include "platform/fake/fake_screen_capture.h"
#include "screenshot/capture/capture_manager.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace olvu::test {
namespace {

using namespace std::chrono_literals;

// The screenshot feature's platform (grabs, permission, window list) goes right after its
// capture manager; a quit can come while the manager's jobs are still on the pool.
struct CaptureManagerEnd : ::testing::Test {
  WorkerPool pool{{.name = QStringLiteral("capture-end"), .maxThreads = 1}};
  FakeScreenCapture grabs;
  FakePermissionService permission;
  FakeWindowList windows;
  ManualClock clock;
  QObject receiver;
  const QList<DisplayInfo> displays = {{.id = 1,
                                        .name = QStringLiteral("DUMMY0"),
                                        .frame = QRectF(0, 0, 64, 48),
                                        .visibleFrame = QRectF(0, 0, 64, 48),
                                        .scale = 1.0,
                                        .isPrimary = true}};
  std::unique_ptr<CaptureManager> manager = std::make_unique<CaptureManager>(
      CaptureManager::Services{.capture = &grabs,
                               .permission = &permission,
                               .windows = &windows,
                               .displays = [this] { return displays; },
                               .clock = &clock,
                               .pool = &pool});

  CaptureManagerEnd() { grabs.setDesktop(QImage(64, 48, QImage::Format_RGB32)); }
  ~CaptureManagerEnd() override { pool.waitForIdle(); }

  // Every kind of job the manager puts on the pool: the warm-up's grab, a buffer release, a
  // window listing, a forced permission question and a capture's grab (its permission already
  // known, so the grab goes to the pool a turn later).
  void startEveryJob() {
    manager->warmUp(displays);
    manager->releaseBuffers();
    manager->windowSnapshot(&receiver, [](QList<WindowListEntry>) {});
    manager->permissionStatus(true, &receiver, [](bool) {});
    manager->captureDisplay(displays.front(), &receiver, [](CaptureExpected<Screenshot>) {});
    QCoreApplication::processEvents();
  }
};

TEST_F(CaptureManagerEnd, JobsStillQueuedWhenTheManagerGoesNeverReachThePlatform) {
  bool known = false;
  manager->permissionStatus(false, &receiver, [&](bool) { known = true; });
  ASSERT_TRUE(waitUntil([&] { return known; }));
  const int questions = permission.questions(SystemPermission::ScreenCapture);
  // The pool's one thread is busy: the manager's jobs wait behind it.
  std::promise<void> unblock;
  pool.start([held = unblock.get_future().share()] { held.wait(); });
  startEveryJob();
  manager.reset();
  unblock.set_value();
  pool.waitForIdle();
  EXPECT_TRUE(grabs.grabs().isEmpty());
  EXPECT_EQ(grabs.releases(), 0);
  EXPECT_EQ(windows.reads(), 0);
  EXPECT_EQ(permission.questions(SystemPermission::ScreenCapture), questions);
}

TEST_F(CaptureManagerEnd, TheManagerGoesOnlyOnceTheGrabUnderWayIsDoneWithThePlatform) {
  grabs.holdGrabs();
  manager->warmUp(displays);
  while (grabs.grabs().isEmpty())
    std::this_thread::sleep_for(1ms);
  // The slow grab ends a moment after the manager starts going.
  std::thread release([this] {
    std::this_thread::sleep_for(50ms);
    grabs.releaseHeldGrabs();
  });
  manager.reset();
  // The warm-up's grab and its buffer release ran to the end before the manager was gone.
  EXPECT_EQ(grabs.releases(), 1);
  release.join();
}

} // namespace
} // namespace olvu::test
