/*
 * Polls one screen region on a serial executor and hands changed frames to a callback. start posts
 * the timer's creation to the executor, and each tick runs poll, which checks for damage, grabs
 * and delivers. The mutex covers only the started and stopped flags, which callers and the
 * executor share. A failed grab ends the session for good.
 */
#include "screenshot/capture/capture_stream_session.h"

#include "platform/screen_capture.h"

#include <QTimer>

#include <cmath>

namespace olvu {

QRect streamDevicePixelRect(const QRectF& region, const DisplayInfo& display) {
  const double s = display.scale > 1 ? display.scale : 1.0;
  const double left = std::floor(region.left()), top = std::floor(region.top());
  const double right = std::ceil(region.right()), bottom = std::ceil(region.bottom());
  const QPointF origin = display.frame.topLeft();
  // At scale 1.5 a region from 10.2 to 20.4 widens to 10..21, so 11 points become 16.5 and round
  // to 17 pixels; with a display origin of 1920 its left edge is 1935.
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
  {
    std::lock_guard lock(mutex_);
    // A session that was stopped cannot be started again, even if it never ran.
    if (started_ || stopped_) return;
    started_ = true;
  }
  executor_.post([this] {
    timer_ = new QTimer(executor_.context());
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kFrameInterval);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { poll(); });
    timer_->start();
    poll(); // the first frame at once
  });
}

void CaptureStreamSession::stop() {
  bool started = false;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    started = started_;
  }
  // After this no poll runs (called from a poll, it runs inline and the poll returns next).
  if (started)
    executor_.runAndWait([this] {
      if (timer_) timer_->stop();
    });
}

void CaptureStreamSession::poll() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
  }
  // The count is taken on the first poll too, ahead of the grab, so damage from before the first
  // frame does not trigger a second one.
  if (!isUsableStreamFrame(first_, capture_.takeDamageCount())) return;
  Expected<QImage> image = capture_.grab(region_);
  if (!image) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
      // Set before the callback, so the error is reported once at most, and not at all when stop()
      // came first.
      stopped_ = true;
    }
    timer_->stop();
    if (onStopWithError_) onStopWithError_(image.error());
    return;
  }
  first_ = false;
  ++delivered_;
  if (onFrame_) onFrame_(*image);
}

} // namespace olvu
