#pragma once

#include "foundation/error.h"
#include "platform/screens.h"

#include <QImage>
#include <QRect>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace olvu {

class ScreenCapture;

// The stream's pixels of a region given in the display's points (top-left origin): the
// region made integral (outward to whole points), times the scale (1 when the scale is 1 or
// less), at least 1 pixel each way; in desktop pixels.
QRect streamDevicePixelRect(const QRectF& region, const DisplayInfo& display);
// A polled frame is passed on when it is the first one or the screen changed since the last
// grab (damage reported); an idle screen gives no frame.
bool isUsableStreamFrame(bool firstFrame, int damageSinceLastGrab);

// Frames of one region at up to 20 a second, polled on a thread of its own. `onFrame` and
// `onStopWithError` run on that thread. `start` once, `stop` once (later calls do nothing);
// the destructor stops it.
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
  void run();

  ScreenCapture& capture_;
  QRect region_;
  std::function<void(const QImage&)> onFrame_;
  std::function<void(const Error&)> onStopWithError_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  bool started_ = false;
  std::atomic<int> delivered_{0};
};

} // namespace olvu
