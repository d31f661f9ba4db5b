/*
 * Turns each stitcher outcome into the hint and preview decision for one frame, keeping the run of
 * no-moves and the last preview's time between calls.
 */
#include "screenshot/longshot/long_screenshot_progress.h"

namespace olvu {

LongScreenshotProgressTracker::Step
LongScreenshotProgressTracker::next(LongScreenshotStitcher::Outcome outcome,
                                    std::chrono::milliseconds now) {
  using Outcome = LongScreenshotStitcher::Outcome;
  Step step;
  switch (outcome) {
  case Outcome::appended:
  case Outcome::started:
    consecutiveNoMove_ = 0;
    // Strictly greater: after a preview at 1000 ms, a move at 1250 ms gets none.
    if (!lastPreviewAt_ || now - *lastPreviewAt_ > previewInterval) {
      lastPreviewAt_ = now;
      step.wantsPreview = true;
    }
    break;
  case Outcome::noMovement:
    ++consecutiveNoMove_;
    if (consecutiveNoMove_ > reachedBottomAfterNoMoves)
      step.status = LongScreenshotCaptureStatus::reachedBottomHint;
    break;
  case Outcome::rejected:
    step.status = LongScreenshotCaptureStatus::tooFast;
    break;
  }
  return step;
}

} // namespace olvu
