/*
 * Interpolates between two numbers using the easing's progress at the time passed in.
 */
#include "ui/animated_value.h"

namespace olvu {

void AnimatedValue::set(double value) {
  from_ = to_ = value;
  easing_ = Easing();
}

void AnimatedValue::animate(double target, const Easing& easing, std::chrono::milliseconds now) {
  // Must come before the other fields change, so that an interrupted motion continues from where
  // it stands instead of jumping.
  from_ = valueAt(now);
  to_ = target;
  start_ = now;
  easing_ = easing;
}

double AnimatedValue::valueAt(std::chrono::milliseconds now) const {
  if (easing_.isInstant()) return to_;
  return from_ + (to_ - from_) * easing_.progress(now - start_);
}

bool AnimatedValue::isRunning(std::chrono::milliseconds now) const {
  return !easing_.isInstant() && now - start_ < easing_.duration;
}

} // namespace olvu
