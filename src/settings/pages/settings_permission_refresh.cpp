/*
 * Runs one refresh callback several times at fixed delays, by keeping a single-shot timer for each
 * delay until a later schedule sweeps out the finished ones.
 */
#include "settings/pages/settings_permission_refresh.h"

#include <algorithm>

namespace olvu {

void SettingsPermissionRefreshSchedule::schedule(const std::function<void()>& refresh) {
  // Finished timers of earlier schedules make room first.
  std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return !t->isActive(); });
  for (std::chrono::milliseconds delay : kDelays) {
    auto timer = clock_.createTimer(Timer::Mode::SingleShot, refresh);
    timer->start(delay);
    // The list has to own the timer, as it would otherwise be destroyed at the end of this
    // iteration, before firing.
    timers_.push_back(std::move(timer));
  }
}

int SettingsPermissionRefreshSchedule::pendingCount() const {
  return int(std::count_if(timers_.begin(), timers_.end(),
                           [](const std::unique_ptr<Timer>& t) { return t->isActive(); }));
}

} // namespace olvu
