/*
 * Measures the gaps between timer ticks in elapsed time and in thread CPU time, keeping each
 * maximum separately, so the two may come from different gaps.
 */
#include "foundation/event_loop_stall_meter.h"

#include "foundation/thread_cpu_time.h"

#include <algorithm>

namespace olvu {

EventLoopStallMeter::EventLoopStallMeter(std::chrono::milliseconds interval) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(interval);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void EventLoopStallMeter::start() {
  last_ = std::chrono::milliseconds(0);
  longest_ = std::chrono::milliseconds(0);
  longestBusy_ = std::chrono::microseconds(0);
  lastCpu_ = threadCpuTime();
  clock_.start();
  timer_.start();
}

void EventLoopStallMeter::stop() {
  timer_.stop();
}

// Ticks at 5 ms and then 47 ms make a gap of 42 ms. A gap still open at stop is not counted.
void EventLoopStallMeter::tick() {
  const std::chrono::milliseconds now(clock_.elapsed());
  longest_ = std::max(longest_, now - last_);
  last_ = now;
  const std::chrono::microseconds cpu = threadCpuTime();
  longestBusy_ = std::max(longestBusy_, cpu - lastCpu_);
  lastCpu_ = cpu;
}

} // namespace olvu
