#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>

namespace olvu {

// How long the calling thread's event loop stood still: a timer due every `interval` notes
// the longest time between two of its ticks (from `start()` to the first tick included). A
// loop that never blocks shows about the interval; work that holds the thread shows its own
// length. Measurement only (benchmarks, tests, the start-up probe): at a 1 ms interval it
// wakes the thread a thousand times a second.
class EventLoopStallMeter {
public:
  explicit EventLoopStallMeter(std::chrono::milliseconds interval = std::chrono::milliseconds(1));

  // Starts measuring afresh.
  void start();
  void stop();
  std::chrono::milliseconds longestGap() const { return longest_; }
  // The most CPU time the thread itself spent within one gap: on a loaded machine a gap also
  // counts the time the thread waited for a core, which this leaves out (waits on a lock or
  // the disk are left out too).
  std::chrono::microseconds longestBusy() const { return longestBusy_; }

private:
  void tick();

  QTimer timer_;
  QElapsedTimer clock_;
  std::chrono::milliseconds last_{0};
  std::chrono::milliseconds longest_{0};
  std::chrono::microseconds lastCpu_{0};
  std::chrono::microseconds longestBusy_{0};
};

} // namespace olvu
