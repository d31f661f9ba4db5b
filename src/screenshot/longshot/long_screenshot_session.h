#pragma once

#include "foundation/delayed_call.h"
#include "screenshot/capture/capture_display.h"
#include "screenshot/capture/screenshot_manager.h"
#include "screenshot/longshot/long_screenshot_presenter.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace olvu {

class CaptureDiagnostics;
class CaptureStreamSession;
class Clock;
class LongScreenshotFrameProcessor;
class ModalDialogs;
class WorkerPool;

// A long screenshot from the editor's selection to its end: the frame and card, a pause of
// 0.25 s, the region stream feeding the frame processor, an 8 s watchdog for its first frame
// (the stream itself opens at once on X11), finish
// (the strip composed off the GUI thread) or cancel, then the result window and its actions.
// Ends through the manager (transient state released, capture lifecycle finished). GUI thread.
class LongScreenshotSession final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds startPause{250};
  static constexpr std::chrono::milliseconds startupTimeout{8000};

  using StreamFactory = std::function<std::unique_ptr<CaptureStreamSession>(
      const QRect& devicePixels, std::function<void(const QImage&)> onFrame,
      std::function<void(const Error&)> onStopWithError)>;
  struct Services {
    ScreenshotManager* manager = nullptr;
    LongScreenshotPresenter* presenter = nullptr;
    StreamFactory makeStream;
    CaptureDiagnostics* diagnostics = nullptr;
    ModalDialogs* dialogs = nullptr;
    WorkerPool* pool = nullptr;
    Clock* clock = nullptr;
  };
  enum class State { idle, starting, capturing, result, ended };

  explicit LongScreenshotSession(Services services, QObject* parent = nullptr);
  ~LongScreenshotSession() override;

  void begin(const QRectF& selection, const DisplayInfo& display,
             const ScreenshotSourceTexts& texts);
  void finish();
  void cancel();
  // The result window's actions.
  void download();
  void pin();
  void confirm();
  void cancelResult();

  State state() const { return state_; }
  const QImage& resultImage() const { return result_; }
  // "LongScreenshot_<yyyyMMddHHmmss>.png" in local time.
  static QString downloadFileName(const QDateTime& now);

private:
  void openStream();
  void watchdogFired();
  void stopCapture();
  void end();
  void showResult(QImage image);
  void event(const QString& name, const DiagnosticsMetadata& metadata = {}) const;

  Services services_;
  State state_ = State::idle;
  QRectF selection_;
  DisplayInfo display_;
  ScreenshotSourceTexts texts_;
  std::shared_ptr<LongScreenshotFrameProcessor> processor_;
  std::unique_ptr<CaptureStreamSession> stream_;
  // Streams handed to a worker to stop: one still polling when this session goes is stopped
  // here, so no poll outlives the session and the grabber it reads.
  std::vector<std::weak_ptr<CaptureStreamSession>> stopping_;
  DelayedCall::Handle pause_;
  DelayedCall::Handle watchdog_;
  QImage result_;
  bool writing_ = false;
};

} // namespace olvu
