/*
 * Backs the clock interface with Qt: wall time in UTC, elapsed time from a counter, and timers
 * that fire from the event loop of their thread. The counter starts when Clock::system() first
 * builds the shared clock, so its readings are useful only as differences.
 */
#include "foundation/clock.h"

#include "foundation/timer_owner.h"

#include <QElapsedTimer>

namespace olvu {
namespace {

class SystemTimer final : public Timer {
public:
  SystemTimer(Timer::Mode mode, std::function<void()> onFire)
      : timer_(callbackOwner(onFire.target_type())) {
    timer_.setSingleShot(mode == Timer::Mode::SingleShot);
    timer_.setTimerType(Qt::PreciseTimer);
    // The move comes after the initializer has read onFire's target type. With timer_ as context
    // too, the connection ends with it, so onFire is not called after this object is destroyed.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(onFire));
  }
  void start(std::chrono::milliseconds interval) override { timer_.start(interval); }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

private:
  OwnedTimer timer_; // named after the function that made `onFire`
};

class SystemClock final : public Clock {
public:
  SystemClock() { elapsed_.start(); }
  QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
  std::chrono::milliseconds monotonic() const override {
    return std::chrono::milliseconds(elapsed_.elapsed());
  }
  std::unique_ptr<Timer> createTimer(Timer::Mode mode, std::function<void()> onFire) override {
    return std::make_unique<SystemTimer>(mode, std::move(onFire));
  }

private:
  QElapsedTimer elapsed_;
};

} // namespace

Clock& Clock::system() {
  static SystemClock clock;
  return clock;
}

} // namespace olvu
