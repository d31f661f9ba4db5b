/*
 * Builds easings and evaluates them at an elapsed time. The curve factories store a QEasingCurve
 * and a duration, while spring stores its two parameters and takes its duration from
 * springSettlingTime, which samples springProgress. progress then chooses between the spring
 * formula and the curve, after pinning times outside the duration to 0 or 1.
 */
#include "ui/easing.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvu {

namespace {

// Negative seconds become zero, which makes the easing instant; 0.25 gives 250 ms.
std::chrono::milliseconds millis(double seconds) {
  return std::chrono::milliseconds(std::lround(std::max(0.0, seconds) * 1000.0));
}

Easing of(QEasingCurve::Type type, double seconds) {
  Easing easing;
  easing.duration = millis(seconds);
  easing.curve = QEasingCurve(type);
  return easing;
}

} // namespace

double springProgress(double response, double damping, double t) {
  if (t <= 0) return 0;
  // The floor on response prevents a division by zero.
  const double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
  const double zeta = std::clamp(damping, 0.0, 10.0);
  // Underdamped: the motion swings around 1 at the frequency wd while the exponential shrinks the
  // swing.
  if (zeta < 1) {
    const double wd = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) *
                   (std::cos(wd * t) + (zeta * omega / wd) * std::sin(wd * t));
  }
  // Critical damping needs its own formula, since wd and root would both be zero here and the
  // other two formulas divide by them.
  if (zeta == 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
  // Overdamped: two decay rates and no oscillation. At t = 0 the fraction is (r2 - r1) / (r2 - r1)
  // = 1, so progress starts at 0.
  const double root = omega * std::sqrt(zeta * zeta - 1);
  const double r1 = -zeta * omega + root;
  const double r2 = -zeta * omega - root;
  return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double springSettlingTime(double response, double damping, double tolerance) {
  // Walk back from a horizon that is certainly settled to the last sample out of tolerance.
  constexpr double step = 1.0 / 240;
  // The scan covers twenty responses, 10 s for a response of 0.5, and overwrites last on each
  // sample out of tolerance, so a swing that leaves the band again still counts.
  const double horizon = 20 * std::max(response, 1e-3);
  double last = 0;
  for (double t = 0; t <= horizon; t += step) {
    if (std::abs(1 - springProgress(response, damping, t)) > tolerance) last = t + step;
  }
  return last;
}

Easing Easing::linear(double seconds) {
  return of(QEasingCurve::Linear, seconds);
}
Easing Easing::easeOut(double seconds) {
  return of(QEasingCurve::OutCubic, seconds);
}
Easing Easing::easeInOut(double seconds) {
  return of(QEasingCurve::InOutCubic, seconds);
}

Easing Easing::timingCurve(double x1, double y1, double x2, double y2, double seconds) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  Easing easing;
  easing.duration = millis(seconds);
  easing.curve = curve;
  return easing;
}

Easing Easing::spring(double response, double damping) {
  Easing easing;
  easing.duration = millis(springSettlingTime(response, damping));
  easing.isSpring = true;
  easing.response = response;
  easing.damping = damping;
  return easing;
}

Easing Easing::springOr(bool reduceMotion, const Easing& reduced, double response, double damping) {
  return reduceMotion ? reduced : spring(response, damping);
}

double Easing::progress(std::chrono::milliseconds elapsed) const {
  // Every motion ends exactly on its target, a settled spring included.
  if (isInstant() || elapsed >= duration) return 1.0;
  if (elapsed.count() <= 0) return 0;
  if (isSpring) return springProgress(response, damping, double(elapsed.count()) / 1000.0);
  return curve.valueForProgress(double(elapsed.count()) / double(duration.count()));
}

} // namespace olvu
