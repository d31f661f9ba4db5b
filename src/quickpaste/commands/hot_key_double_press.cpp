/*
 * Calls a press a second one when either of two tests holds; both limits are inclusive, so 250 ms
 * counts and 251 does not.
 */
#include "quickpaste/commands/hot_key_double_press.h"

namespace olvu {

bool isSecondOfDoublePress(const InputMoment& lastAccepted, const InputMoment& press,
                           std::optional<std::chrono::milliseconds> againAfterLetGo) {
  if (inputMomentsApart(lastAccepted, press) <= kHotKeyDoublePressWindow) return true;
  return againAfterLetGo && *againAfterLetGo >= std::chrono::milliseconds(0) &&
         *againAfterLetGo <= kHotKeyDoublePressWindow;
}

} // namespace olvu
