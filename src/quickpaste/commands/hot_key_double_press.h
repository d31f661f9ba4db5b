#pragma once

#include "platform/input_moment.h"

#include <chrono>
#include <optional>

namespace olvu {

// Within this time a second press of the same global action is the other half of a double
// press (or a held or bouncing key), and is dropped.
inline constexpr std::chrono::milliseconds kHotKeyDoublePressWindow{250};

// Whether `press` of an action is the second press of a double press after `lastAccepted`,
// the last accepted press of that action: it came within 0.25 s of it (a key held or bouncing,
// or tapped twice under held modifiers; judged by inputMomentsApart), or its keys went down
// again within 0.25 s of the moment the last press's keys were all let go (`againAfterLetGo`,
// the display server's gap, none when the press did not follow straight on one of the same
// keys): a combination pressed twice in a row, modifiers let go between.
bool isSecondOfDoublePress(const InputMoment& lastAccepted, const InputMoment& press,
                           std::optional<std::chrono::milliseconds> againAfterLetGo);

} // namespace olvu
