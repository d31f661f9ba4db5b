#pragma once

#include <QEasingCurve>

#include <chrono>

namespace olvu {

// How a view change is animated: a duration and a curve over it. Springs are given as the
// design states them (response, damping fraction) and run for the time the motion takes to
// settle, so every animation has a finite duration a view can drive from its clock. Under
// reduce motion the views swap a spring for a short ease-out.
struct Easing {
  std::chrono::milliseconds duration{0};
  QEasingCurve curve{QEasingCurve::Linear}; // unless a spring
  bool isSpring = false;
  double response = 0;
  double damping = 1;

  static Easing linear(double seconds);
  static Easing easeOut(double seconds);
  static Easing easeInOut(double seconds);
  // A cubic Bézier timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1).
  static Easing timingCurve(double x1, double y1, double x2, double y2, double seconds);
  // A spring that starts at rest: `response` is its period in seconds, `damping` its
  // damping fraction (1 = critically damped). Runs until it stays within 0.1 % of the end.
  static Easing spring(double response, double damping);
  // `spring` unless motion is reduced, then `reduced`.
  static Easing springOr(bool reduceMotion, const Easing& reduced, double response, double damping);

  // The progress (0 at the start, 1 at the end; a spring may overshoot) at `elapsed`.
  double progress(std::chrono::milliseconds elapsed) const;
  bool isInstant() const { return duration.count() <= 0; }
};

// The spring's progress at time t (seconds) from rest at 0 toward 1.
double springProgress(double response, double damping, double t);
// The first time (seconds) after which the spring stays within `tolerance` of 1.
double springSettlingTime(double response, double damping, double tolerance = 0.001);

} // namespace olvu
