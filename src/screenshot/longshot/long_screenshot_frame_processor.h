#pragma once

#include "foundation/serial_executor.h"
#include "screenshot/longshot/long_screenshot_progress.h"
#include "screenshot/longshot/long_screenshot_stitcher.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace olvu {

// Between the region stream and the stitcher: only the newest frame waits (older ones are
// dropped, never queued, so a slow stitch builds no backlog), and frames are stitched one after
// another on the processor's own executor. After each frame `onSnapshot` runs there with the
// progress. Finishing and cancelling are for good; later frames are dropped.
class LongScreenshotFrameProcessor {
public:
  using Now = std::function<std::chrono::milliseconds()>;
  LongScreenshotFrameProcessor(Now now,
                               std::function<void(LongScreenshotProgressSnapshot)> onSnapshot);
  ~LongScreenshotFrameProcessor();

  // Any thread.
  void enqueue(QImage frame);
  void cancel();
  // Stops the intake and composes the whole strip on the executor after the frame in hand;
  // `done` gets it (null when nothing was captured) on `receiver`'s thread.
  void finishImage(QObject* receiver, std::function<void(QImage)> done);

  int processedFrameCount() const { return processed_.load(); }
  // Blocks until every job so far ran (tests).
  void waitForIdle() { executor_.waitForIdle(); }

private:
  void processPendingFrames();
  LongScreenshotProgressSnapshot progressSnapshot(LongScreenshotStitcher::AppendResult result);

  Now now_;
  std::function<void(LongScreenshotProgressSnapshot)> onSnapshot_;
  std::mutex mutex_; // guards the three below only; never held while stitching
  std::optional<QImage> pendingFrame_;
  bool isProcessing_ = false;
  bool isCancelled_ = false;
  // Touched on the executor only.
  LongScreenshotStitcher stitcher_;
  LongScreenshotProgressTracker tracker_;
  std::atomic<int> processed_{0};
  // Last, so it stops (running what was posted) before the state its jobs use goes away.
  SerialExecutor executor_{QStringLiteral("com.brinmoor.olvu.long-screenshot.processing")};
};

} // namespace olvu
