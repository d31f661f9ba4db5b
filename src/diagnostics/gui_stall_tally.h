#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace olvu {

// A stretch of time the GUI thread's event loop stood still, and what held it.
struct GuiStall {
  std::chrono::milliseconds duration{0};
  // The event that took longest in the stretch, "<receiver class>/<event type>", or
  // "outside-events" when none took half of it (window-system and native work between events).
  // A timer's event names the timer's owner after its class: "QTimer(<owner>)/Timer".
  QString cause;
  std::chrono::milliseconds causeDuration{0};
  // The processor time the GUI thread itself spent from the tick before to the one that
  // found the stall: on a loaded machine most of a long stall can be waiting for a core.
  std::chrono::milliseconds cpu{0};
};

// Finds the stalls of the GUI thread from what it sees: each event as its handling starts,
// each time the loop goes to sleep, and a tick that the loop runs every `interval` when it is
// free. The ticks may pause while the thread has nothing to do (nothing can stall then) and
// resume with its next event. Times are a monotonic clock's. Pure; one thread.
class GuiStallTally {
public:
  static constexpr std::chrono::milliseconds kThreshold{250};

  // `receiverClass` and `owner` (who started the receiving timer, or null) must outlive the
  // tally (a meta-object's class name does).
  void eventStarted(std::chrono::nanoseconds at, const char* receiverClass, int eventType,
                    const char* owner = nullptr);
  // The loop is about to sleep: the event handled last ended.
  void loopWaits(std::chrono::nanoseconds at);
  // The watch's tick, due `interval` after the one before: the stall it ends, when the loop
  // stood still for `kThreshold` or more beyond the interval. `cpu`: the thread's processor
  // time so far.
  std::optional<GuiStall> tick(std::chrono::nanoseconds at, std::chrono::milliseconds interval,
                               std::chrono::microseconds cpu = {});
  // Whether any event started since the last tick: none means the thread was idle and the
  // ticks may pause.
  bool sawEventsSinceTick() const { return eventsSinceTick_; }
  // Whether the loop, about to sleep at `at`, may pause the ticks: no tick is due yet, so
  // none could be late (a stretch that ran past a tick keeps it, and the tick reports it).
  bool mayPause(std::chrono::nanoseconds at, std::chrono::milliseconds interval) const {
    return lastTick_ && at - *lastTick_ < interval;
  }
  // The ticks start again at `at` after a pause: the pause itself is no stall.
  void resume(std::chrono::nanoseconds at, std::chrono::microseconds cpu = {});

private:
  void endSlice(std::chrono::nanoseconds at);

  struct Receiver {
    const char* className = nullptr;
    const char* owner = nullptr;
    int eventType = 0;
  };

  std::optional<std::chrono::nanoseconds> lastTick_;
  std::chrono::microseconds lastTickCpu_{0};
  std::optional<std::chrono::nanoseconds> sliceStart_;
  Receiver slice_;
  std::chrono::nanoseconds longest_{0};
  Receiver longestReceiver_;
  bool eventsSinceTick_ = false;
};

} // namespace olvu
