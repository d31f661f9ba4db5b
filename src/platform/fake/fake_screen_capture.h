#pragma once

#include "platform/screen_capture.h"
#include "platform/window_list.h"

#include <QList>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace olvu {

// A desktop image that tests paint; grabs copy from it. A failure set by the test is
// returned instead, for as many grabs as asked. Any thread.
class FakeScreenCapture final : public ScreenCapture {
public:
  void setDesktop(const QImage& desktop) {
    std::lock_guard lock(mutex_);
    desktop_ = desktop.convertToFormat(QImage::Format_RGB32);
  }
  void failNextGrabs(int count, Error error = {QStringLiteral("ScreenCapture"), 3,
                                               QStringLiteral("the server refused the grab")}) {
    std::lock_guard lock(mutex_);
    failures_ = count;
    error_ = std::move(error);
  }
  void setDamageCounts(QList<int> counts) {
    std::lock_guard lock(mutex_);
    damage_ = std::move(counts);
  }
  // While held, grabs wait (a slow grab: a huge screen on a loaded machine) until released.
  void holdGrabs() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void releaseHeldGrabs() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    heldChanged_.notify_all();
  }
  QList<QRect> grabs() const {
    std::lock_guard lock(mutex_);
    return grabs_;
  }

  Expected<QImage> grab(const QRect& rect) override {
    std::unique_lock lock(mutex_);
    grabs_.append(rect);
    heldChanged_.wait(lock, [this] { return !held_; });
    if (failures_ > 0) {
      --failures_;
      return std::unexpected(error_);
    }
    if (rect.isEmpty() || !desktop_.rect().contains(rect))
      return makeError(QStringLiteral("ScreenCapture"), 5,
                       QStringLiteral("the rectangle lies outside the desktop"));
    return desktop_.copy(rect);
  }
  int takeDamageCount() override {
    std::lock_guard lock(mutex_);
    return damage_.isEmpty() ? 1 : damage_.takeFirst();
  }
  void releaseBuffers() override { releases_.fetch_add(1); }
  int releases() const { return releases_.load(); }

private:
  mutable std::mutex mutex_;
  std::condition_variable heldChanged_;
  bool held_ = false;
  QImage desktop_;
  int failures_ = 0;
  Error error_;
  QList<int> damage_;
  QList<QRect> grabs_;
  std::atomic<int> releases_{0};
};

// Windows that tests set, front first. Any thread.
class FakeWindowList final : public WindowList {
public:
  void setWindows(QList<WindowListEntry> windows) {
    std::lock_guard lock(mutex_);
    windows_ = std::move(windows);
  }
  QList<WindowListEntry> windowsFrontToBack() override {
    std::lock_guard lock(mutex_);
    ++reads_;
    return windows_;
  }
  int reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }

private:
  mutable std::mutex mutex_;
  QList<WindowListEntry> windows_;
  int reads_ = 0;
};

} // namespace olvu
