#pragma once

#include "screenshot/longshot/long_screenshot_presenter.h"
#include "screenshot/longshot/long_screenshot_progress_card.h"
#include "screenshot/longshot/long_screenshot_result_window.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace olvu {

class Clock;
class GlobalHotKeys;
class PanelWindowSystem;
class WorkerPool;

// The real windows of a long screenshot. While the card shows, Return and keypad Enter are
// grabbed desktop-wide (the card never takes the focus) and finish; the grab goes with it.
class LongScreenshotWindows final : public QObject, public LongScreenshotPresenter {
  Q_OBJECT
public:
  struct Services {
    Clock* clock = nullptr;
    WorkerPool* pool = nullptr;
    PanelWindowSystem* windows = nullptr; // none: Qt alone
    GlobalHotKeys* returnKey = nullptr;   // none: Return and Esc are not grabbed
    // The displays' visible frames, the given display's first.
    std::function<QList<QRectF>(const DisplayInfo&)> visibleFrames;
    // The main display's visible frame (none: no screen).
    std::function<std::optional<QRectF>()> mainVisibleFrame;
    std::function<bool()> dark;
  };
  explicit LongScreenshotWindows(Services services, QObject* parent = nullptr);
  ~LongScreenshotWindows() override;

  void showProgress(const QRectF& region, const DisplayInfo& display,
                    ProgressActions actions) override;
  void applyProgress(const LongScreenshotProgressSnapshot& snapshot) override;
  void closeProgress() override;
  void showResult(const QImage& image, ResultActions actions) override;
  void setResultVisible(bool visible, const std::optional<QString>& failure) override;
  void closeResult() override;

  LongScreenshotProgressCard* card() const { return card_; }
  LongScreenshotRegionFrame* regionFrame() const { return frame_; }
  LongScreenshotResultWindow* resultWindow() const { return result_; }

private:
  Services services_;
  ProgressActions progressActions_;
  QPointer<LongScreenshotProgressCard> card_;
  QPointer<LongScreenshotRegionFrame> frame_;
  QPointer<LongScreenshotResultWindow> result_;
};

} // namespace olvu
