#pragma once

#include <chrono>

namespace olvu {

// Raised once when the application starts quitting. Long background work (text recognition,
// image re-encodings) looks at it and gives up, and whoever waits for such work at the end
// waits only briefly: the quit never waits for it, and what it was doing is redone at the next
// start, as after a kill. Any thread.
namespace QuitSignal {
void raise();
bool raised();

// How long a quit waits in all for background work still running.
inline constexpr std::chrono::milliseconds kWaitBudget{300};
// What is left of that one wait. Several owners wait in turn (the recognition queue, the
// clipboard's image builds, the last check before the process ends), often for the same work:
// each waiting the whole budget would add up to a second and more. The first call starts the
// budget; every call gets what is left of it, never less than zero.
std::chrono::milliseconds remainingWait();
// The same rule at a given time, for tests.
std::chrono::milliseconds remainingWait(std::chrono::steady_clock::time_point now);

// Tests: lowers it again and forgets the wait's start.
void resetForTesting();
} // namespace QuitSignal

} // namespace olvu
