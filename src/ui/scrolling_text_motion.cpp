/*
 * Turns elapsed seconds into a horizontal shift for two kinds of motion. The functions hold no
 * state, so the caller keeps the clock and may ask for any moment in any order.
 */
#include "ui/scrolling_text_motion.h"

#include <algorithm>
#include <cmath>

namespace olvu::ScrollingTextMotion {

bool shouldScroll(double textWidth, double slotWidth, bool active, bool reduceMotion) {
  if (!active || reduceMotion) return false;
  return std::max(textWidth - std::max(slotWidth, 0.0), 0.0) > 1;
}

// Expects a speed above 0. An overflow of 14 at speed 28 would take 0.5 s, so the minimum
// stretches it to 0.9 s and the text glides slower.
double legDuration(double overflow, double speed) {
  return std::max(overflow / speed, kMinimumLeg);
}

double offsetAt(double seconds, double textWidth, double slotWidth, double speed) {
  const double overflow = std::max(textWidth - std::max(slotWidth, 0.0), 0.0);
  if (overflow <= 0 || seconds <= 0) return 0;
  const double leg = legDuration(overflow, speed);
  // With overflow 56 at speed 28 a leg is 2 s and the cycle 5.3 s; at 3.65 s the glide back is
  // 0.35 s old and the shift is -46.2.
  const double cycle = 2 * kEdgePause + 2 * leg;
  double t = std::fmod(seconds, cycle);
  if (t < kEdgePause) return 0;
  t -= kEdgePause;
  if (t < leg) return -overflow * t / leg;
  t -= leg;
  if (t < kEdgePause) return -overflow;
  t -= kEdgePause;
  return -overflow * (1 - t / leg);
}

bool marqueeShouldScroll(double textWidth, double slotWidth, int characters, bool active,
                         bool reduceMotion, int minimumLengthForScroll) {
  if (!active || reduceMotion) return false;
  if (textWidth > std::max(slotWidth, 0.0) + 1) return true;
  return minimumLengthForScroll >= 0 && characters >= minimumLengthForScroll;
}

double passDuration(double textWidth, double spacing, double speed) {
  return std::max((spacing + textWidth) / speed, kMinimumPass);
}

double marqueeOffsetAt(double seconds, double textWidth, double spacing, double speed,
                       double startDelay) {
  if (seconds <= startDelay) return 0;
  const double distance = spacing + textWidth;
  const double pass = passDuration(textWidth, spacing, speed);
  // At the end of a pass the second copy stands where the first began, so the jump back to 0 is
  // not seen. The delay is subtracted once and does not recur.
  return -distance * std::fmod(seconds - startDelay, pass) / pass;
}

} // namespace olvu::ScrollingTextMotion
