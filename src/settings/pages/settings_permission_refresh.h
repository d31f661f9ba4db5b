#pragma once

#include "foundation/clock.h"

#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace olvu {

// The delayed re-reads of the permission statuses after Olvu comes back to the front or a
// request was made: one after each delay, on the given clock. Overlapping schedules all run;
// every pending one is dropped with this object (the page). GUI thread.
class SettingsPermissionRefreshSchedule {
public:
  static inline const QList<std::chrono::milliseconds> kDelays{std::chrono::milliseconds(300),
                                                               std::chrono::milliseconds(1000),
                                                               std::chrono::milliseconds(2000)};

  explicit SettingsPermissionRefreshSchedule(Clock& clock) : clock_(clock) {}

  void schedule(const std::function<void()>& refresh);
  int pendingCount() const;

private:
  Clock& clock_;
  std::vector<std::unique_ptr<Timer>> timers_;
};

} // namespace olvu
