#pragma once

#include "foundation/delayed_call.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace olvu {

// Calls `release` once what it watches has been out of use for `delay` without a break: memory
// kept for the next use is let go when that use is not coming soon. A use that starts before
// then puts the release off to the end of the next idle time; one release for each idle time.
// Use it on its thread.
class IdleRelease final : public QObject {
public:
  IdleRelease(Clock& clock, std::chrono::milliseconds delay, std::function<void()> release,
              QObject* parent = nullptr);

  // In use or not; telling the same twice changes nothing.
  void setInUse(bool inUse);

private:
  Clock& clock_;
  std::chrono::milliseconds delay_;
  std::function<void()> release_;
  bool inUse_ = false;
  bool used_ = false; // used since the last release
  DelayedCall::Handle pending_;
};

} // namespace olvu
