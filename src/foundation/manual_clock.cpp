/*
 * Keeps a wall time and a monotonic time that change only through calls, and runs timer callbacks
 * from inside advance(). The timers register a pointer to their own entry in a state shared with
 * the clock, and its mutex guards both times, the list and the entries while the clock lives.
 * Timers hold that state weakly, so they may outlive the clock and then do nothing.
 */
#include "foundation/manual_clock.h"

#include <QMutex>

#include <algorithm>
#include <limits>
#include <vector>

namespace olvu {

struct ManualTimerEntry {
  Timer::Mode mode;
  std::function<void()> onFire;
  bool active = false;
  std::chrono::milliseconds interval{0};
  std::chrono::milliseconds due{0};
  quint64 sequence = 0; // order of starting, breaks ties between equal due times
};

struct ManualClock::State {
  mutable QMutex mutex;
  QDateTime wall;
  std::chrono::milliseconds monotonic{0};
  quint64 nextSequence = 0;
  std::vector<ManualTimerEntry*> timers;
};

namespace {

class ManualTimer final : public Timer {
public:
  ManualTimer(std::weak_ptr<ManualClock::State> state, Timer::Mode mode,
              std::function<void()> onFire)
      : state_(std::move(state)) {
    entry_.mode = mode;
    entry_.onFire = std::move(onFire);
    if (auto s = state_.lock()) {
      QMutexLocker lock(&s->mutex);
      s->timers.push_back(&entry_);
    }
  }
  ~ManualTimer() override {
    if (auto s = state_.lock()) {
      QMutexLocker lock(&s->mutex);
      // Without this, advance() would follow a pointer into a destroyed timer.
      std::erase(s->timers, &entry_);
    }
  }
  // Starting a running timer again replaces its due time and moves it behind timers already
  // started for the same moment.
  void start(std::chrono::milliseconds interval) override {
    auto s = state_.lock();
    if (!s) return;
    QMutexLocker lock(&s->mutex);
    entry_.active = true;
    entry_.interval = std::max(interval, std::chrono::milliseconds(0));
    entry_.due = s->monotonic + entry_.interval;
    entry_.sequence = s->nextSequence++;
  }
  // With the clock gone there is no mutex left to take, yet the flag is still cleared so that
  // isActive() answers false.
  void stop() override {
    auto s = state_.lock();
    if (!s) {
      entry_.active = false;
      return;
    }
    QMutexLocker lock(&s->mutex);
    entry_.active = false;
  }
  bool isActive() const override {
    auto s = state_.lock();
    if (!s) return entry_.active;
    QMutexLocker lock(&s->mutex);
    return entry_.active;
  }

private:
  std::weak_ptr<ManualClock::State> state_;
  ManualTimerEntry entry_;
};

} // namespace

ManualClock::ManualClock(QDateTime start) : state_(std::make_shared<State>()) {
  state_->wall = start.toUTC();
}

ManualClock::~ManualClock() = default;

QDateTime ManualClock::now() const {
  QMutexLocker lock(&state_->mutex);
  return state_->wall;
}

std::chrono::milliseconds ManualClock::monotonic() const {
  QMutexLocker lock(&state_->mutex);
  return state_->monotonic;
}

std::unique_ptr<Timer> ManualClock::createTimer(Timer::Mode mode, std::function<void()> onFire) {
  return std::make_unique<ManualTimer>(state_, mode, std::move(onFire));
}

void ManualClock::setNow(const QDateTime& now) {
  QMutexLocker lock(&state_->mutex);
  state_->wall = now.toUTC();
}

void ManualClock::stall(std::chrono::milliseconds by) {
  QMutexLocker lock(&state_->mutex);
  state_->wall = state_->wall.addMSecs(by.count());
  state_->monotonic += by;
}

int ManualClock::activeTimerCount() const {
  QMutexLocker lock(&state_->mutex);
  return static_cast<int>(std::count_if(state_->timers.begin(), state_->timers.end(),
                                        [](const ManualTimerEntry* t) { return t->active; }));
}

// Jumps from one due time to the next up to and including the target. A 10 ms repeating timer
// started at 0 fires at 10 and 20 during advance(25), is left due at 30, and the clock ends at 25.
void ManualClock::advance(std::chrono::milliseconds by) {
  QMutexLocker lock(&state_->mutex);
  const std::chrono::milliseconds target = state_->monotonic + by;
  for (;;) {
    // Timers may be created, stopped or destroyed by callbacks: search afresh each round.
    ManualTimerEntry* next = nullptr;
    for (ManualTimerEntry* t : state_->timers) {
      if (!t->active || t->due > target) continue;
      if (!next || t->due < next->due || (t->due == next->due && t->sequence < next->sequence))
        next = t;
    }
    if (!next) break;
    // A timer that fell due during a stall fires late, at the time it is now.
    const std::chrono::milliseconds firesAt = std::max(state_->monotonic, next->due);
    state_->wall = state_->wall.addMSecs((firesAt - state_->monotonic).count());
    state_->monotonic = firesAt;
    // Rescheduling happens before the callback, so a stop() or start() made inside it has the last
    // word. Repeats count from the due time, not from now: after a 25 ms stall, a 10 ms timer
    // fires twice at 25, for 10 and for 20.
    if (next->mode == Timer::Mode::SingleShot) {
      next->active = false;
    } else {
      // A zero interval would fire forever within one advance; step at least 1 ms.
      next->due += std::max(next->interval, std::chrono::milliseconds(1));
      // A fresh number puts the timer behind others due at the same moment, so they get their
      // turn.
      next->sequence = state_->nextSequence++;
    }
    // Copy: the callback may destroy the timer that owns the entry.
    const std::function<void()> callback = next->onFire;
    // The mutex is not recursive: a callback that reads now() or starts a timer would deadlock if
    // it were still held.
    lock.unlock();
    callback();
    lock.relock();
  }
  state_->wall = state_->wall.addMSecs((target - state_->monotonic).count());
  state_->monotonic = target;
}

} // namespace olvu
