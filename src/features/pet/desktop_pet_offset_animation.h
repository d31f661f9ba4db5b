#pragma once

#include <chrono>

namespace olvu {

// One length moving to a new value over a short time along a cubic timing curve (the curve's
// two control points; ease-out is (0, 0) (0.58, 1)). Read at any moment of the monotonic
// clock; setting a new target starts from the value shown at that moment.
class DesktopPetOffsetAnimation {
public:
  struct Curve {
    double x1 = 0, y1 = 0, x2 = 0.58, y2 = 1;
  };
  static constexpr Curve kEaseOut{0, 0, 0.58, 1};

  double valueAt(std::chrono::milliseconds now) const;
  // The value it is heading to.
  double target() const { return to_; }
  bool isRunningAt(std::chrono::milliseconds now) const;
  void animateTo(double value, std::chrono::milliseconds duration, std::chrono::milliseconds now,
                 Curve curve = kEaseOut);
  void set(double value);

  // The curve's progress (0…1) at a fraction of the time (0…1).
  static double progress(const Curve& curve, double t);

private:
  double from_ = 0, to_ = 0;
  std::chrono::milliseconds start_{0}, duration_{0};
  Curve curve_;
};

} // namespace olvu
