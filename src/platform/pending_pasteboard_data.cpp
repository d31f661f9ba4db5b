/*
 * Hands one result from a providing thread to waiting ones, using a flag guarded by a mutex.
 */
#include "platform/pasteboard.h"

namespace olvu {

void PendingPasteboardData::fulfil(std::optional<QByteArray> bytes) {
  {
    std::lock_guard lock(mutex_);
    // The first result stays, even a nullopt one; later calls change nothing.
    if (finished_) return;
    finished_ = true;
    bytes_ = std::move(bytes);
  }
  done_.notify_all();
}

std::optional<QByteArray> PendingPasteboardData::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!done_.wait_for(lock, timeout, [this] { return finished_; })) return std::nullopt;
  return bytes_;
}

bool PendingPasteboardData::isDone() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

} // namespace olvu
