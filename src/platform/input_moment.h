#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace olvu {

// When an input happened, read off two clocks: the display server's time of its event (0:
// unknown; milliseconds on a 32-bit clock that wraps) and the monotonic time the program
// handled it.
struct InputMoment {
  std::chrono::milliseconds handled{0};
  quint32 serverTime = 0;
};

// How long after the server time `earlier` the server time `later` is, by the server's 32-bit
// clock that wraps (negative: `later` reads before it); none when either is 0 (unknown).
std::optional<qint32> serverTimesApart(quint32 earlier, quint32 later);

// How long after `earlier` `later` happened. The server's times say when the keys really went
// down, however late a busy program got to them; when either is unknown, or the later one
// reads before the earlier (a server restarted or its clock wrapped back), the handled times
// decide.
std::chrono::milliseconds inputMomentsApart(const InputMoment& earlier, const InputMoment& later);

} // namespace olvu
