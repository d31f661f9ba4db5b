#pragma once

#include "screenshot/longshot/long_screenshot_stitcher.h"

#include <QImage>

#include <chrono>
#include <optional>

namespace olvu {

// The hint under the progress card.
enum class LongScreenshotCaptureStatus { scrolling, reachedBottomHint, tooFast };

// What one processed frame tells the progress card: a preview (null: keep the last one), the
// strip's size in pixels and the hint.
struct LongScreenshotProgressSnapshot {
  QImage previewImage;
  int capturedWidth = 0;
  int capturedHeight = 0;
  LongScreenshotCaptureStatus status = LongScreenshotCaptureStatus::scrolling;
};

// The hint and preview rules over the stitcher's results, one frame after another: the 8th
// no-move in a row hints that the bottom is reached (a move resets the count, a rejected
// frame does not); a rejected frame says "too fast"; a preview is due after a move at most
// once per `previewInterval`.
class LongScreenshotProgressTracker {
public:
  static constexpr std::chrono::milliseconds previewInterval{250};
  static constexpr int previewMaxRows = 600;
  static constexpr int reachedBottomAfterNoMoves = 7; // more than this many in a row

  struct Step {
    LongScreenshotCaptureStatus status = LongScreenshotCaptureStatus::scrolling;
    bool wantsPreview = false;
  };
  Step next(LongScreenshotStitcher::Outcome outcome, std::chrono::milliseconds now);
  int consecutiveNoMove() const { return consecutiveNoMove_; }

  // The preview's height for a strip of `totalRows` rows.
  static int previewHeight(int totalRows) { return std::min(totalRows, previewMaxRows); }

private:
  int consecutiveNoMove_ = 0;
  std::optional<std::chrono::milliseconds> lastPreviewAt_; // none: the distant past
};

} // namespace olvu
