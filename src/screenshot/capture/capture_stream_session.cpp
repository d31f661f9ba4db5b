#include "screenshot/capture/capture_stream_session.h"

#include "platform/screen_capture.h"

#include <cmath>

namespace olvu {

QRect streamDevicePixelRect(const QRectF& region, const DisplayInfo& display) {
  const double s = display.scale > 1 ? display.scale : 1.0;
  const double left = std::floor(region.left()), top = std::floor(region.top());
  const double right = std::ceil(region.right()), bottom = std::ceil(region.bottom());
  const QPointF origin = display.frame.topLeft();
  const int width = std::max(int(std::lround((right - left) * s)), 1);
  const int height = std::max(int(std::lround((bottom - top) * s)), 1);
  return QRect(int(std::lround(origin.x() + left * s)), int(std::lround(origin.y() + top * s)),
               width, height);
}

bool isUsableStreamFrame(bool firstFrame, int damageSinceLastGrab) {
  return firstFrame || damageSinceLastGrab > 0;
}

CaptureStreamSession::CaptureStreamSession(ScreenCapture& capture, QRect region,
                                           std::function<void(const QImage&)> onFrame,
                                           std::function<void(const Error&)> onStopWithError)
    : capture_(capture), region_(region), onFrame_(std::move(onFrame)),
      onStopWithError_(std::move(onStopWithError)) {}

CaptureStreamSession::~CaptureStreamSession() {
  stop();
}

void CaptureStreamSession::start() {
  std::lock_guard lock(mutex_);
  if (started_ || stopped_) return;
  started_ = true;
  thread_ = std::thread([this] { run(); });
}

void CaptureStreamSession::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CaptureStreamSession::run() {
  bool first = true;
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (wake_.wait_until(lock, next, [this] { return stopped_; })) return;
    }
    next += kFrameInterval;
    const auto now = std::chrono::steady_clock::now();
    if (next < now) next = now; // a slow grab skips frames instead of bursting
    if (!isUsableStreamFrame(first, capture_.takeDamageCount())) continue;
    Expected<QImage> image = capture_.grab(region_);
    if (!image) {
      {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
      }
      if (onStopWithError_) onStopWithError_(image.error());
      return;
    }
    first = false;
    ++delivered_;
    if (onFrame_) onFrame_(*image);
  }
}

} // namespace olvu
