/*
 * Checks the capture stream over a fake screen: how a region becomes device pixels, which polls
 * give a frame, and how a stream ends on stop or on a failed grab. The callbacks share data with
 * the test through a mutex or an atomic, and each streaming test waits for an expected count
 * before it stops the session.
 */
#include "platform/fake/fake_screen_capture.h"
#include "screenshot/capture/capture_stream_session.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <mutex>

namespace olvu {
namespace {

TEST(CaptureStream, RegionIsIntegralTimesTheScaleAndAtLeastOnePixel) {
  const DisplayInfo retina{.id = 2, .frame = QRectF(1600, 0, 800, 500), .scale = 2.0};
  const DisplayInfo low{.id = 3, .frame = QRectF(0, 0, 800, 500), .scale = 0.5};
  struct Row {
    QRectF region;
    DisplayInfo display;
    QRect pixels;
  };
  // The region is relative to its display, whose origin is not scaled. In the second row x runs
  // from 10.5 to 110.5 and widens to 10 to 111, so the left edge is 1600 + 10 * 2 = 1620 and the
  // width 101 * 2 = 202.
  const Row rows[] = {
      {QRectF(0.2, 0.1, 0.4, 0.3), retina, QRect(1600, 0, 2, 2)},
      {QRectF(10.5, 20, 100, 50.2), retina, QRect(1620, 40, 202, 102)},
      {QRectF(10, 20, 100, 50), low, QRect(10, 20, 100, 50)}, // below 1: scale 1
  };
  for (const Row& row : rows)
    EXPECT_EQ(streamDevicePixelRect(row.region, row.display), row.pixels);
}

// With true a frame counts even without damage; with false it needs some.
TEST(CaptureStream, AnIdleScreenGivesNoFrame) {
  EXPECT_TRUE(isUsableStreamFrame(true, 0));
  EXPECT_FALSE(isUsableStreamFrame(false, 0));
  EXPECT_TRUE(isUsableStreamFrame(false, 3));
}

TEST(CaptureStream, DeliversRegionSizedFramesOnlyAfterDamageAndStopsOnce) {
  FakeScreenCapture capture;
  QImage desktop(400, 300, QImage::Format_RGB32);
  desktop.fill(Qt::yellow);
  capture.setDesktop(desktop);
  capture.setDamageCounts({0, 0, 2, 0, 1}); // first frame, idle, idle, changed, idle, changed
  std::mutex mutex;
  QList<QSize> sizes;
  CaptureStreamSession session(capture, QRect(10, 10, 120, 80),
                               [&](const QImage& frame) {
                                 std::lock_guard lock(mutex);
                                 sizes.append(frame.size());
                               },
                               {});
  session.start();
  // The first frame needs no damage; the counts 2 and 1 give the other two.
  ASSERT_TRUE(test::waitUntil([&] { return session.deliveredFrameCount() >= 3; }));
  session.stop();
  session.stop();
  const int delivered = session.deliveredFrameCount();
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(sizes.front(), QSize(120, 80));
  }
  EXPECT_EQ(capture.grabs().size(), delivered); // idle polls grab nothing
}

TEST(CaptureStream, AFailingGrabStopsTheStreamWithItsError) {
  FakeScreenCapture capture;
  capture.setDesktop(QImage(100, 100, QImage::Format_RGB32));
  std::atomic<int> errors = 0;
  // The region reaches past the 100 x 100 desktop, so the grab fails.
  CaptureStreamSession session(capture, QRect(0, 0, 500, 500), {}, [&](const Error& error) {
    EXPECT_EQ(error.code, 5);
    ++errors;
  });
  session.start();
  ASSERT_TRUE(test::waitUntil([&] { return errors.load() == 1; }));
  session.stop();
  EXPECT_EQ(errors.load(), 1);
  EXPECT_EQ(session.deliveredFrameCount(), 0);
}

} // namespace
} // namespace olvu
