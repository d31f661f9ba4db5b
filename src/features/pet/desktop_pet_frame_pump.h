#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace olvu {

class Clock;
class Timer;

// What may need the pet's window redrawn every display frame.
enum class DesktopPetFrameSource : unsigned {
  Entrance = 1u << 0,
  TemporaryHide = 1u << 1,
  Shower = 1u << 2,
  ReactionMark = 1u << 3,
  RevealSlide = 1u << 4,
  TypingHands = 1u << 5,
};

// One pet window's frame clock: a 16 ms timer that runs only while at least one source says
// it animates, and stops by itself when the last one is done. At rest the window costs
// nothing here; each source computes its frame from its own start time, so a late or
// skipped frame never drifts an animation.
class DesktopPetFramePump {
public:
  static constexpr std::chrono::milliseconds kInterval{16};

  DesktopPetFramePump(Clock& clock, std::function<void()> onFrame);
  ~DesktopPetFramePump();
  DesktopPetFramePump(const DesktopPetFramePump&) = delete;
  DesktopPetFramePump& operator=(const DesktopPetFramePump&) = delete;

  // Marks a source as animating or done; the timer starts with the first and stops with the
  // last. Setting what is already set does nothing.
  void setActive(DesktopPetFrameSource source, bool active);
  bool isActive(DesktopPetFrameSource source) const;
  bool isRunning() const;
  void stopAll();

private:
  std::function<void()> onFrame_;
  std::unique_ptr<Timer> timer_;
  unsigned active_ = 0;
};

} // namespace olvu
