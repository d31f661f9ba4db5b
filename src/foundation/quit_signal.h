#pragma once

namespace olvu {

// Raised once when the application starts quitting. Long background work (text recognition,
// image re-encodings) looks at it and gives up, and whoever waits for such work at the end
// waits only briefly: the quit never waits for it, and what it was doing is redone at the next
// start, as after a kill. Any thread.
namespace QuitSignal {
void raise();
bool raised();
// Tests: lowers it again.
void resetForTesting();
} // namespace QuitSignal

} // namespace olvu
