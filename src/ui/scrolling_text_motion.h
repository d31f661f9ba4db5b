#pragma once

namespace olvu {

// Where a text too long for its slot stands after `seconds` of moving.
namespace ScrollingTextMotion {

// The back-and-forth view: a pause at the start, a glide left until the text's end meets the
// slot's far edge, a pause, a glide back; again and again.
inline constexpr double kSpeed = 28;       // points per second
inline constexpr double kEdgePause = 0.65; // seconds
inline constexpr double kMinimumLeg = 0.9; // seconds

// Moves only when active, not reduced and more than one point wider than the slot.
bool shouldScroll(double textWidth, double slotWidth, bool active, bool reduceMotion);
// One glide's length in seconds.
double legDuration(double overflow, double speed = kSpeed);
// The shift (0 or negative) after `seconds`.
double offsetAt(double seconds, double textWidth, double slotWidth, double speed = kSpeed);

// The marquee: two copies `spacing` apart run left endlessly after `startDelay`.
inline constexpr double kMinimumPass = 1.2; // seconds

bool marqueeShouldScroll(double textWidth, double slotWidth, int characters, bool active,
                         bool reduceMotion, int minimumLengthForScroll /* -1: none */);
double passDuration(double textWidth, double spacing, double speed);
double marqueeOffsetAt(double seconds, double textWidth, double spacing, double speed,
                       double startDelay);

} // namespace ScrollingTextMotion

} // namespace olvu
