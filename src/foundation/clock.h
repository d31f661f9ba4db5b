#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace olvu {

// A timer made by a Clock. Destroying it stops it. Callbacks run on the thread that created
// the timer (which needs an event loop for the system clock).
class Timer {
public:
  enum class Mode { SingleShot, Repeating };
  virtual ~Timer() = default;
  // (Re)starts the timer: the first firing comes `interval` after now.
  virtual void start(std::chrono::milliseconds interval) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

// Time as the app sees it: wall-clock now (UTC), a monotonic reading, and timers. Code takes
// a Clock& so tests can drive time with ManualClock instead of sleeping.
class Clock {
public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;                       // UTC
  virtual std::chrono::milliseconds monotonic() const = 0; // never goes back
  virtual std::unique_ptr<Timer> createTimer(Timer::Mode mode, std::function<void()> onFire) = 0;

  // The real clock (QDateTime, QElapsedTimer, QTimer), shared app-wide.
  static Clock& system();
};

} // namespace olvu
