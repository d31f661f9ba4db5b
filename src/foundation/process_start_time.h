#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

namespace olvu {

// How long ago the process started, by the kernel's count: the start time in /proc/self/stat
// (clock ticks since boot) against the time since boot now. A clock started in `main` misses
// loading the program and its libraries, a fifth of a second or more of every launch.
namespace ProcessStartTime {

// From the text of a /proc/<pid>/stat file, the seconds since boot now (CLOCK_BOOTTIME) and
// the clock ticks per second; none when the text has no start time. The process name may
// hold spaces and parentheses: fields are counted after its last ")".
std::optional<std::chrono::milliseconds>
elapsedSinceStart(const QByteArray& stat, double secondsSinceBoot, long ticksPerSecond);

// This process's age, or none where /proc cannot tell.
std::optional<std::chrono::milliseconds> elapsedSinceStart();

} // namespace ProcessStartTime
} // namespace olvu
