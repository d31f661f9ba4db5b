#include "foundation/event_loop_stall_meter.h"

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
  clock_.start();
  timer_.start();
}

void EventLoopStallMeter::stop() {
  timer_.stop();
}

void EventLoopStallMeter::tick() {
  const std::chrono::milliseconds now(clock_.elapsed());
  longest_ = std::max(longest_, now - last_);
  last_ = now;
}

} // namespace olvu
