#pragma once

#include "ui/easing.h"

#include <chrono>

namespace olvu {

// A number moving from one value to another along an easing, read at any monotonic time.
// Views keep their animated state in these and repaint while `isRunning`; the values
// themselves never need a timer, so tests read them at chosen times of a manual clock.
class AnimatedValue {
public:
  explicit AnimatedValue(double value = 0) : from_(value), to_(value) {}

  // Jumps to `value`, ending any motion.
  void set(double value);
  // Moves from the value at `now` to `target` along `easing` (at once when it is instant).
  void animate(double target, const Easing& easing, std::chrono::milliseconds now);

  double valueAt(std::chrono::milliseconds now) const;
  double target() const { return to_; }
  bool isRunning(std::chrono::milliseconds now) const;

private:
  double from_;
  double to_;
  std::chrono::milliseconds start_{0};
  Easing easing_;
};

} // namespace olvu
