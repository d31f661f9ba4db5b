#pragma once

#include "diagnostics/gui_stall_tally.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace olvu {

// Watches the GUI thread for the whole run: a stall of `GuiStallTally::kThreshold` or more
// writes "main-thread-stall" to the diagnostics log with its length ("durationMs") and its
// cause ("cause", "causeMs"): the event that held the thread, by its receiver's class (and a
// timer's owner) and the event's type, and the thread's own processor time over it ("cpuMs"). It
// sees every event through a filter on the application and ticks every `kInterval` while the thread
// works; `GuiStallTally` says when: a thread that wakes often keeps the ticks running and takes
// them at its turns, one that sleeps long pauses them (an idle thread cannot stall, and a tick
// would only wake it) until its next event. Create it on the GUI thread once the application
// object exists.
class GuiStallWatch final : public QObject {
public:
  static constexpr std::chrono::milliseconds kInterval{100};

  explicit GuiStallWatch(QObject* parent = nullptr);
  ~GuiStallWatch() override;

  // Whether the ticks run (paused while the thread is idle).
  bool isTicking() const { return timer_.isActive(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::chrono::nanoseconds now() const { return std::chrono::nanoseconds(clock_.nsecsElapsed()); }
  void loopSleeps();
  void tick();
  static void report(const std::optional<GuiStall>& stall);

  QElapsedTimer clock_;
  QTimer timer_;
  GuiStallTally tally_;
};

} // namespace olvu
