/*
 * Splits each show or hide into an immediate and a delayed half: update() sets the first, and one
 * single-shot timer sets the second according to presenting_. Both report through changed_.
 */
#include "quickpaste/panel/recent_applications_strip_phases.h"

#include "foundation/clock.h"

#include <cmath>

namespace olvu {

using namespace std::chrono_literals;

RecentApplicationsStripPhases::RecentApplicationsStripPhases(Clock& clock,
                                                             std::function<void()> changed)
    : clock_(clock), changed_(std::move(changed)) {
  phase_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    if (presenting_)
      contentVisible_ = true;
    else
      spaceReserved_ = false;
    if (changed_) changed_();
  });
}

RecentApplicationsStripPhases::~RecentApplicationsStripPhases() = default;

void RecentApplicationsStripPhases::update(bool shouldPresent) {
  phase_->stop();
  presenting_ = shouldPresent;
  // Cleared on a show too, so a repeated show hides the content until the timer fires again.
  contentVisible_ = false;
  if (shouldPresent) spaceReserved_ = true;
  if (changed_) changed_();
  phase_->start(shouldPresent ? 16ms : 240ms);
}

QString quickPastePanelWindowSizeSignature(double width, double height) {
  // Sizes that round alike give the same text: 639.6 by 520.2 is "640x520".
  return QStringLiteral("%1x%2").arg(std::lround(width)).arg(std::lround(height));
}

} // namespace olvu
