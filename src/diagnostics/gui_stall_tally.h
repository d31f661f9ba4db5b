#pragma once

#include <QString>

#include <chrono>
#include <optional>

struct QMetaObject;

namespace olvu {

// A stretch of time the GUI thread's event loop stood still, and what held it.
struct GuiStall {
  std::chrono::milliseconds duration{0};
  // The event that took longest in the stretch, "<receiver class>/<event type>", or
  // "outside-events" when none took half of it (window-system and native work between events).
  // A timer's event names the timer's owner after its class: "QTimer(<owner>)/Timer".
  QString cause;
  std::chrono::milliseconds causeDuration{0};
  // The processor time the GUI thread itself spent from the tick (or pause) before to the tick
  // that found the stall: on a loaded machine most of a long stall can be waiting for a core.
  std::chrono::milliseconds cpu{0};
};

// Finds the stalls of the GUI thread from what it sees: each event as its handling starts,
// each time the loop goes to sleep, and a tick due every `interval` while the thread works.
// It also says when the ticks may pause, so that they cost little while the thread wakes
// often and do not wake a thread that sleeps: a thread that wakes at a steady quick pace keeps
// its ticks (and takes a tick that would come due before its next wake at the turn instead);
// any other pauses them before it sleeps, and a tick that woke the sleeping thread by itself
// pauses them too. The next event resumes them. Times are a monotonic clock's. Pure; one
// thread.
class GuiStallTally {
public:
  static constexpr std::chrono::milliseconds kThreshold{250};

  // What the watch does as the loop goes to sleep: the tick at this turn (a tick due, or one
  // that would come due before the next wake: its own wake-up is spared), then either the
  // ticks go on from it or they pause (the thread sleeps long).
  struct BeforeSleep {
    bool tickNow = false;
    bool pause = false; // the watch stops its timer and calls `paused`
  };

  // An event starts: whether the ticks resume with it (the pause before is no stall).
  // `owner` (who started the receiving timer, or null) must outlive the tally (a clock
  // timer's owner does); a meta-object lives as long as the program.
  bool eventStarted(std::chrono::nanoseconds at, const QMetaObject* receiver, int eventType,
                    const char* owner = nullptr);
  // The loop is about to sleep: the event handled last ended. `interval`: the ticks'.
  BeforeSleep loopSleeps(std::chrono::nanoseconds at, std::chrono::milliseconds interval);
  // The watch's tick, due `interval` after the one before: the stall it ends, when the loop
  // stood still for `kThreshold` or more beyond the interval. `cpu`: the thread's processor
  // time so far.
  std::optional<GuiStall> tick(std::chrono::nanoseconds at, std::chrono::milliseconds interval,
                               std::chrono::microseconds cpu = {});
  // After a tick: the thread had nothing to do, so the ticks pause. The tick woke the sleeping
  // thread by itself (no event since the loop went to sleep), or saw no event since the tick
  // before (a loop that never sleeps, such as one spun by hand).
  bool tickFoundThreadIdle() const { return sleeping_ || !eventsSinceTick_; }
  // The ticks pause; `cpu`, the thread's processor time so far, is where a stall after the
  // resume starts counting (asleep, the thread spends next to none).
  void paused(std::chrono::microseconds cpu);
  bool isTicking() const { return ticking_; }

private:
  void endSlice(std::chrono::nanoseconds at);
  void resume(std::chrono::nanoseconds at);
  // The thread shows it is free (a tick, the loop going to sleep or waking): a stall is a
  // stretch from here.
  void awake(std::chrono::nanoseconds at);

  struct Receiver {
    const QMetaObject* metaObject = nullptr;
    const char* owner = nullptr;
    int eventType = 0;
  };

  std::optional<std::chrono::nanoseconds> lastTick_;
  std::optional<std::chrono::nanoseconds> lastAwake_;
  std::chrono::microseconds lastTickCpu_{0};
  std::optional<std::chrono::nanoseconds> sliceStart_;
  Receiver slice_;
  std::chrono::nanoseconds longest_{0};
  Receiver longestReceiver_;
  bool ticking_ = false;
  bool eventsSinceTick_ = false;
  // The loop's sleeps: whether it sleeps (no event since it went to sleep), since when, how
  // long its last one was (to the first event after it), and how many in a row were short
  // (under a third of the interval).
  static constexpr int kQuickWakesToKeepTicking = 3;
  bool sleeping_ = false;
  std::chrono::nanoseconds sleepStart_{0};
  std::optional<std::chrono::nanoseconds> lastSleep_;
  int shortSleepsInARow_ = 0;
  std::chrono::milliseconds interval_{0};
};

} // namespace olvu
