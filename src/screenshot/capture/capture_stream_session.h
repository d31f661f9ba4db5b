#pragma once

#include "foundation/error.h"
#include "foundation/serial_executor.h"
#include "platform/screens.h"

#include <QImage>
#include <QRect>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

class QTimer;

namespace olvu {

class ScreenCapture;

// The stream's pixels of a region given in the display's points (top-left origin): the
// region made integral (outward to whole points), times the scale (1 when the scale is 1 or
// less), at least 1 pixel each way; in desktop pixels.
QRect streamDevicePixelRect(const QRectF& region, const DisplayInfo& display);
// A polled frame is passed on when it is the first one or the screen changed since the last
// grab (damage reported); an idle screen gives no frame.
bool isUsableStreamFrame(bool firstFrame, int damageSinceLastGrab);

// Frames of one region at up to 20 a second, polled by a timer on a serial executor of its
// own (a slow grab skips frames instead of bursting). `onFrame` and `onStopWithError` run on
// that executor's thread. `start` once, `stop` once (later calls do nothing); the destructor
// stops it.
class CaptureStreamSession {
public:
  static constexpr std::chrono::milliseconds kFrameInterval{50};

  CaptureStreamSession(ScreenCapture& capture, QRect devicePixelRegion,
                       std::function<void(const QImage&)> onFrame,
                       std::function<void(const Error&)> onStopWithError);
  ~CaptureStreamSession();
  CaptureStreamSession(const CaptureStreamSession&) = delete;
  CaptureStreamSession& operator=(const CaptureStreamSession&) = delete;

  void start();
  void stop();
  int deliveredFrameCount() const { return delivered_.load(); }
  QRect region() const { return region_; }

private:
  void poll();

  ScreenCapture& capture_;
  QRect region_;
  std::function<void(const QImage&)> onFrame_;
  std::function<void(const Error&)> onStopWithError_;
  std::mutex mutex_;
  bool stopped_ = false;
  bool started_ = false;
  bool first_ = true;       // executor thread only
  QTimer* timer_ = nullptr; // lives on the executor's thread, a child of its context
  std::atomic<int> delivered_{0};
  // Last, so that it is destroyed first: its thread ends before what the polls use goes.
  SerialExecutor executor_{QStringLiteral("com.brinmoor.olvu.capture-stream")};
};

} // namespace olvu
