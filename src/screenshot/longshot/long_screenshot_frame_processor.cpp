/*
 * Feeds captured frames to the stitcher one at a time through a single pending slot. enqueue()
 * fills the slot and posts processPendingFrames() only when no loop is running; that loop drains
 * the slot and reports each result. finishImage() cancels the intake, then queues the final
 * composition behind the loop on the same executor.
 */
#include "screenshot/longshot/long_screenshot_frame_processor.h"

namespace olvu {

LongScreenshotFrameProcessor::LongScreenshotFrameProcessor(
    Now now, std::function<void(LongScreenshotProgressSnapshot)> onSnapshot)
    : now_(std::move(now)), onSnapshot_(std::move(onSnapshot)) {}

LongScreenshotFrameProcessor::~LongScreenshotFrameProcessor() {
  cancel();
  executor_.waitForIdle();
}

void LongScreenshotFrameProcessor::enqueue(QImage frame) {
  {
    std::lock_guard lock(mutex_);
    if (isCancelled_) return;
    // Replaces a frame still waiting: if B and then C arrive while A is stitched, only A and C are
    // processed.
    pendingFrame_ = std::move(frame);
    // A running loop will find the new frame itself, so a second job is not posted.
    if (std::exchange(isProcessing_, true)) return;
  }
  executor_.post([this] { processPendingFrames(); });
}

void LongScreenshotFrameProcessor::cancel() {
  std::lock_guard lock(mutex_);
  isCancelled_ = true;
  pendingFrame_.reset();
}

void LongScreenshotFrameProcessor::processPendingFrames() {
  for (;;) {
    QImage frame;
    {
      std::lock_guard lock(mutex_);
      if (isCancelled_ || !pendingFrame_) {
        pendingFrame_.reset();
        // Cleared under the same lock that found the slot empty. Otherwise a frame enqueued in
        // between would see a running loop, post nothing and stay stranded.
        isProcessing_ = false;
        return;
      }
      frame = std::move(*pendingFrame_);
      pendingFrame_.reset();
    }
    const auto result = stitcher_.append(frame);
    // Drops this reference to the pixels before the callback, which may take long.
    frame = QImage();
    ++processed_;
    // The lock is not held here, so the callback may call enqueue() or cancel(). A cancel() during
    // the stitch does not suppress this snapshot.
    if (onSnapshot_) onSnapshot_(progressSnapshot(result));
  }
}

LongScreenshotProgressSnapshot
LongScreenshotFrameProcessor::progressSnapshot(LongScreenshotStitcher::AppendResult result) {
  const auto step = tracker_.next(result.outcome, now_ ? now_() : std::chrono::milliseconds(0));
  LongScreenshotProgressSnapshot snapshot;
  snapshot.status = step.status;
  if (step.wantsPreview && stitcher_.totalRows() >= 1)
    snapshot.previewImage =
        stitcher_.composite(LongScreenshotProgressTracker::previewHeight(stitcher_.totalRows()));
  snapshot.capturedWidth = stitcher_.pixelWidth();
  snapshot.capturedHeight = stitcher_.totalRows();
  return snapshot;
}

void LongScreenshotFrameProcessor::finishImage(QObject* receiver,
                                               std::function<void(QImage)> done) {
  cancel();
  executor_.submit([this] { return stitcher_.takeComposite(); }, receiver,
                   [done = std::move(done)](QImage image) {
                     if (done) done(std::move(image));
                   });
}

} // namespace olvu
