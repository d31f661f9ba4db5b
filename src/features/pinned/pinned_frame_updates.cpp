/*
 * Holds the newest proposed frame until a single-shot timer or an explicit flush hands it to the
 * apply callback.
 */
#include "features/pinned/pinned_frame_updates.h"

namespace olvu {

PinnedFrameUpdates::PinnedFrameUpdates(Clock& clock, std::chrono::milliseconds interval,
                                       Current current, Apply apply)
    : current_(std::move(current)), apply_(std::move(apply)), interval_(interval),
      timer_(clock.createTimer(Timer::Mode::SingleShot, [this] { flush(); })) {}

PinnedFrameUpdates::~PinnedFrameUpdates() = default;

void PinnedFrameUpdates::propose(const QRectF& frame) {
  if (current_ && current_() == frame) {
    pending_.reset();
    return;
  }
  pending_ = frame;
  // A running timer is not restarted, so a steady stream of pointer moves cannot keep pushing the
  // next apply back.
  if (!timer_->isActive()) timer_->start(interval_);
}

void PinnedFrameUpdates::flush() {
  timer_->stop();
  const std::optional<QRectF> frame = std::exchange(pending_, std::nullopt);
  if (frame && apply_) apply_(*frame);
}

} // namespace olvu
