#pragma once

#include "foundation/clock.h"

#include <memory>

namespace olvu {

// A clock that moves only when told, for tests. advance() walks time forward and fires the
// timers that fall due, in order of their due time (ties: the one started first), with now()
// reading each timer's due time while it runs. Timers may be made and started on any
// thread; their callbacks run on the thread that calls advance(), outside the clock's lock.
class ManualClock final : public Clock {
public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
  ~ManualClock() override;

  QDateTime now() const override;
  std::chrono::milliseconds monotonic() const override;
  std::unique_ptr<Timer> createTimer(Timer::Mode mode, std::function<void()> onFire) override;

  // Moves wall and monotonic time forward by `by`, firing due timers on the way.
  void advance(std::chrono::milliseconds by);
  // Moves only the wall clock (a suspend, a clock change); fires nothing.
  void setNow(const QDateTime& now);
  // Moves wall and monotonic time forward by `by` without firing anything, as a thread kept
  // busy would see it: timers that fell due meanwhile fire late, at the next advance().
  void stall(std::chrono::milliseconds by);
  // Timers that are running.
  int activeTimerCount() const;

  struct State;

private:
  std::shared_ptr<State> state_;
};

} // namespace olvu
