/*
 * Runs one repeating timer for as long as a bit mask of animating sources is non-zero, so each
 * source reports only its own start and end.
 */
#include "features/pet/desktop_pet_frame_pump.h"

#include "foundation/clock.h"

namespace olvu {

DesktopPetFramePump::DesktopPetFramePump(Clock& clock, std::function<void()> onFrame)
    : onFrame_(std::move(onFrame)) {
  timer_ = clock.createTimer(Timer::Mode::Repeating, [this] {
    // A tick that still arrives with no source left draws nothing.
    if (active_ && onFrame_) onFrame_();
  });
}

DesktopPetFramePump::~DesktopPetFramePump() = default;

void DesktopPetFramePump::setActive(DesktopPetFrameSource source, bool active) {
  const unsigned bit = unsigned(source);
  const unsigned next = active ? (active_ | bit) : (active_ & ~bit);
  if (next == active_) return;
  const bool wasRunning = active_ != 0;
  active_ = next;
  // A second source joins the running timer, whose rhythm a restart would disturb.
  if (active_ && !wasRunning)
    timer_->start(kInterval);
  else if (!active_)
    timer_->stop();
}

bool DesktopPetFramePump::isActive(DesktopPetFrameSource source) const {
  return (active_ & unsigned(source)) != 0;
}

bool DesktopPetFramePump::isRunning() const {
  return timer_->isActive();
}

void DesktopPetFramePump::stopAll() {
  active_ = 0;
  timer_->stop();
}

} // namespace olvu
