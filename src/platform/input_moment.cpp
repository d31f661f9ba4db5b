/*
 * Measures the gap between two inputs, preferring the server's clock.
 */
#include "platform/input_moment.h"

namespace olvu {

std::optional<qint32> serverTimesApart(quint32 earlier, quint32 later) {
  if (earlier == 0 || later == 0) return std::nullopt;
  // Unsigned subtraction survives a wrap: from 0xFFFFFFF0 to 0x10 gives 32.
  return qint32(later - earlier);
}

std::chrono::milliseconds inputMomentsApart(const InputMoment& earlier, const InputMoment& later) {
  const std::optional<qint32> apart = serverTimesApart(earlier.serverTime, later.serverTime);
  if (apart && *apart >= 0) return std::chrono::milliseconds(*apart);
  return later.handled - earlier.handled;
}

} // namespace olvu
