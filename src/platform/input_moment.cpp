#include "platform/input_moment.h"

namespace olvu {

std::chrono::milliseconds inputMomentsApart(const InputMoment& earlier, const InputMoment& later) {
  if (earlier.serverTime != 0 && later.serverTime != 0) {
    const qint32 apart = qint32(later.serverTime - earlier.serverTime);
    if (apart >= 0) return std::chrono::milliseconds(apart);
  }
  return later.handled - earlier.handled;
}

} // namespace olvu
