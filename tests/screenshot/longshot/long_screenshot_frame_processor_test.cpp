/*
 * Checks how captured frames become progress reports and a final image. The tracker is fed
 * outcomes with made-up times, which fixes when a preview or a hint is due. The processor is fed
 * synthetic pages: it stitches them away from the calling thread, reports a snapshot after a
 * stitch and hands over the strip when finished. Tests use waitForIdle() to line up with that work
 * before they read counts or snapshots.
 */
#include "screenshot/longshot/long_screenshot_frame_processor.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QObject>

#include <condition_variable>

namespace olvu {
namespace {

using Outcome = LongScreenshotStitcher::Outcome;
using Status = LongScreenshotCaptureStatus;
using std::chrono::milliseconds;

// Noise that depends on the column and on y + top, so page(40) holds at row 0 what page(0) holds
// at row 40. Two pages thus look like one document scrolled by the difference of their tops.
QImage page(int top, int height = 300) {
  QImage image(200, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 200; ++x) {
      std::uint32_t h = std::uint32_t(x / 2) * 2654435761u ^ std::uint32_t(y + top) * 2246822519u;
      h ^= h >> 13;
      h *= 3266489917u;
      h ^= h >> 16;
      image.setPixel(x, y, qRgb(h & 255, (h >> 8) & 255, (h >> 16) & 255));
    }
  return image;
}

TEST(LongScreenshotProgressTrackerTest, HintsAndPreviews) {
  struct Step {
    Outcome outcome;
    int at;
    Status status;
    bool preview;
  };
  // Times are in milliseconds. The preview at 251 is due because the last one was at 0; the append
  // at 400 gets none, being only 149 after it. The run of noMovement starts at 300 and goes on
  // past the rejected frame, so 380 is the eighth. The append at 400 clears the run, and 410 is
  // back to scrolling.
  const std::vector<Step> steps = {
      {Outcome::started, 0, Status::scrolling, true},
      {Outcome::appended, 100, Status::scrolling, false}, // within 0.25 s of the last preview
      {Outcome::appended, 251, Status::scrolling, true},
      {Outcome::noMovement, 300, Status::scrolling, false},
      {Outcome::noMovement, 310, Status::scrolling, false},
      {Outcome::rejected, 320, Status::tooFast, false}, // does not reset the count
      {Outcome::noMovement, 330, Status::scrolling, false},
      {Outcome::noMovement, 340, Status::scrolling, false},
      {Outcome::noMovement, 350, Status::scrolling, false},
      {Outcome::noMovement, 360, Status::scrolling, false},
      {Outcome::noMovement, 370, Status::scrolling, false},
      {Outcome::noMovement, 380, Status::reachedBottomHint, false}, // the 8th in a row
      {Outcome::noMovement, 390, Status::reachedBottomHint, false},
      {Outcome::appended, 400, Status::scrolling, false},
      {Outcome::noMovement, 410, Status::scrolling, false},
  };
  LongScreenshotProgressTracker tracker;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const auto step = tracker.next(steps[i].outcome, milliseconds(steps[i].at));
    EXPECT_EQ(step.status, steps[i].status);
    EXPECT_EQ(step.wantsPreview, steps[i].preview);
  }
  // A strip taller than the limit is previewed at 600 rows, a shorter one at its own height.
  EXPECT_EQ(LongScreenshotProgressTracker::previewHeight(1200), 600);
  EXPECT_EQ(LongScreenshotProgressTracker::previewHeight(350), 350);
}

// Holds the executor inside the first snapshot until released.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool open = false;
};

TEST(LongScreenshotFrameProcessorTest, FramesWaitingBehindAStitchGiveOneMoreStitchOfTheNewest) {
  Gate gate;
  std::vector<LongScreenshotProgressSnapshot> snapshots;
  std::mutex snapshotsMutex;
  // The clock stands still at 0, so the second snapshot falls within the preview interval of the
  // first. The callback drops the snapshots lock before it blocks on the gate, and the gate
  // outlives the processor because it is declared earlier.
  LongScreenshotFrameProcessor processor([] { return milliseconds(0); },
                                         [&](LongScreenshotProgressSnapshot s) {
                                           {
                                             std::lock_guard lock(snapshotsMutex);
                                             snapshots.push_back(std::move(s));
                                           }
                                           std::unique_lock lock(gate.mutex);
                                           gate.entered = true;
                                           gate.changed.notify_all();
                                           gate.changed.wait(lock, [&] { return gate.open; });
                                         });
  processor.enqueue(page(0));
  {
    // Without this wait, the frames below could replace page(0) before it was taken up, and one
    // stitch would be left instead of two.
    std::unique_lock lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.entered; });
  }
  for (int i = 1; i <= 10; ++i)
    processor.enqueue(page(i * 10));
  {
    std::lock_guard lock(gate.mutex);
    gate.open = true;
  }
  gate.changed.notify_all();
  processor.waitForIdle();
  // Eleven frames went in: page(0) was stitched, pages 10 to 90 were each displaced by a newer
  // one, and page(100) was stitched once the gate opened.
  EXPECT_EQ(processor.processedFrameCount(), 2);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0].capturedHeight, 300);
  EXPECT_FALSE(snapshots[0].previewImage.isNull());
  EXPECT_EQ(snapshots[1].capturedHeight, 400); // the tenth frame, 100 rows on
  EXPECT_TRUE(snapshots[1].previewImage.isNull());
  EXPECT_EQ(snapshots[1].capturedWidth, 200);
}

TEST(LongScreenshotFrameProcessorTest, FinishingAnswersOnTheReceiverAndStopsTheIntake) {
  QObject receiver;
  {
    LongScreenshotFrameProcessor empty([] { return milliseconds(0); }, {});
    // The optional tells "no answer yet" from a null image, which is the answer when no frame was
    // ever stitched.
    std::optional<QImage> image;
    empty.finishImage(&receiver, [&](QImage i) { image = std::move(i); });
    ASSERT_TRUE(test::waitUntil([&] { return image.has_value(); }));
    EXPECT_TRUE(image->isNull());
  }
  LongScreenshotFrameProcessor processor([] { return milliseconds(0); }, {});
  processor.enqueue(page(0));
  // Idle between the two frames, so the second cannot displace the first; the strip is then 300 +
  // 40 = 340 rows.
  processor.waitForIdle();
  processor.enqueue(page(40));
  processor.waitForIdle();
  std::optional<QImage> image;
  processor.finishImage(&receiver, [&](QImage i) { image = std::move(i); });
  processor.enqueue(page(80)); // after finishing: never stitched
  ASSERT_TRUE(test::waitUntil([&] { return image.has_value(); }));
  EXPECT_EQ(image->size(), QSize(200, 340));
  processor.waitForIdle();
  EXPECT_EQ(processor.processedFrameCount(), 2);

  LongScreenshotFrameProcessor cancelled([] { return milliseconds(0); }, {});
  // Cancelled before its first frame, the processor takes nothing in, and waitForIdle() still
  // returns.
  cancelled.cancel();
  cancelled.enqueue(page(0));
  cancelled.waitForIdle();
  EXPECT_EQ(cancelled.processedFrameCount(), 0);
}

} // namespace
} // namespace olvu
