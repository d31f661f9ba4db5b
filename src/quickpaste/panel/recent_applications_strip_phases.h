#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace olvu {

class Clock;
class Timer;

// The two-phase show and hide of the recent-applications strip: a show reserves the window
// space at once and draws the strip a frame later (16 ms), so it animates into room that is
// already there; a hide animates the strip out at once and gives the space back after the
// animation (0.24 s). A change of direction cancels the pending phase.
class RecentApplicationsStripPhases {
public:
  RecentApplicationsStripPhases(Clock& clock, std::function<void()> changed);
  ~RecentApplicationsStripPhases();

  void update(bool shouldPresent);
  bool isSpaceReserved() const { return spaceReserved_; }
  bool isContentVisible() const { return contentVisible_; }

private:
  Clock& clock_;
  std::function<void()> changed_;
  std::unique_ptr<Timer> phase_;
  bool presenting_ = false;
  bool spaceReserved_ = false;
  bool contentVisible_ = false;
};

// The window size the panel asks for, as "WxH" in whole points; a change resizes the window.
QString quickPastePanelWindowSizeSignature(double width, double height);

} // namespace olvu
