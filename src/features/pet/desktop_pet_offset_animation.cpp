/*
 * Evaluates a cubic timing curve and uses it to carry one length from a start value to a target.
 * Nothing is advanced frame by frame: the value is derived from the stored start, duration and
 * curve for whatever moment the caller passes in.
 */
#include "features/pet/desktop_pet_offset_animation.h"

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {
// One coordinate of the cubic from 0 to 1 with inner control values a and b.
double bezier(double a, double b, double s) {
  const double u = 1 - s;
  return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}
double bezierSlope(double a, double b, double s) {
  const double u = 1 - s;
  return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}
} // namespace

double DesktopPetOffsetAnimation::progress(const Curve& curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (t <= 0 || t >= 1) return t;
  // Find s with x(s) = t: Newton's steps, then halving where the slope is flat.
  double s = t;
  // The slope is the divisor of each step, so a nearly flat spot would throw s far off; the loop
  // then gives way to the halving.
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(curve.x1, curve.x2, s) - t;
    const double slope = bezierSlope(curve.x1, curve.x2, s);
    if (std::abs(error) < 1e-7) return bezier(curve.y1, curve.y2, s);
    if (std::abs(slope) < 1e-6) break;
    s = std::clamp(s - error / slope, 0.0, 1.0);
  }
  // Halving needs x to grow with s, which holds while x1 and x2 lie within 0…1.
  double lo = 0, hi = 1;
  s = t;
  for (int i = 0; i < 40; ++i) {
    const double x = bezier(curve.x1, curve.x2, s);
    if (std::abs(x - t) < 1e-7) break;
    (x < t ? lo : hi) = s;
    s = (lo + hi) / 2;
  }
  return bezier(curve.y1, curve.y2, s);
}

double DesktopPetOffsetAnimation::valueAt(std::chrono::milliseconds now) const {
  // A duration of zero ends here, before it could become a divisor.
  if (duration_.count() <= 0 || now >= start_ + duration_) return to_;
  const double t = double((now - start_).count()) / double(duration_.count());
  return from_ + (to_ - from_) * progress(curve_, t);
}

bool DesktopPetOffsetAnimation::isRunningAt(std::chrono::milliseconds now) const {
  return duration_.count() > 0 && now < start_ + duration_;
}

void DesktopPetOffsetAnimation::animateTo(double value, std::chrono::milliseconds duration,
                                          std::chrono::milliseconds now, Curve curve) {
  // Sampled before the other fields change, because valueAt() reads them all.
  from_ = valueAt(now);
  to_ = value;
  start_ = now;
  duration_ = duration;
  curve_ = curve;
}

void DesktopPetOffsetAnimation::set(double value) {
  from_ = to_ = value;
  duration_ = std::chrono::milliseconds(0);
}

} // namespace olvu
