#pragma once

#include "screenshot/capture/capture_display.h"
#include "screenshot/longshot/long_screenshot_progress.h"

#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>

namespace olvu {

// The windows of a long screenshot as the session sees them: the region frame and progress
// card while it captures, then the result window. The app's presenter shows real windows;
// tests record. GUI thread.
class LongScreenshotPresenter {
public:
  virtual ~LongScreenshotPresenter() = default;

  struct ProgressActions {
    std::function<void()> finish;
    std::function<void()> cancel;
  };
  // `region` in the global space; the frame goes around it, the card clear of it.
  virtual void showProgress(const QRectF& region, const DisplayInfo& display,
                            ProgressActions actions) = 0;
  // A snapshot without a preview keeps the last one.
  virtual void applyProgress(const LongScreenshotProgressSnapshot& snapshot) = 0;
  virtual void closeProgress() = 0;

  struct ResultActions {
    std::function<void()> download;
    std::function<void()> pin;
    std::function<void()> cancel;
    std::function<void()> confirm;
  };
  // `image` in pixels with its device pixel ratio set (its size in points = pixels / ratio).
  virtual void showResult(const QImage& image, ResultActions actions) = 0;
  // Hidden while the save dialog is up and the file is written; shown again with the failure,
  // if any.
  virtual void setResultVisible(bool visible, const std::optional<QString>& failure) = 0;
  virtual void closeResult() = 0;
};

} // namespace olvu
