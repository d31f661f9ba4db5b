#include "platform/key_runs.h"

#include "platform/input_moment.h"

namespace olvu {

void KeyRuns::keyPressed(quint32 keycode, quint32 serverTime) {
  if (down_.isEmpty()) {
    // The run before ended with its last release; this press begins the next one.
    previous_ = current_.ended != 0 ? std::optional(current_) : std::nullopt;
    current_ = Run{std::nullopt, serverTime, 0};
  }
  down_.insert(keycode);
}

void KeyRuns::keyReleased(quint32 keycode, quint32 serverTime) {
  if (!down_.remove(keycode) || !down_.isEmpty()) return;
  current_.ended = serverTime;
}

std::optional<qint32> KeyRuns::combinationPressed(quint32 id) {
  if (down_.isEmpty()) return std::nullopt;
  // A second press within the run (the key tapped again under held modifiers) follows on
  // this run's first, not on the run before.
  const bool firstInRun = !current_.combination;
  current_.combination = id;
  if (!firstInRun || !previous_ || previous_->combination != id) return std::nullopt;
  const std::optional<qint32> gap = serverTimesApart(previous_->ended, current_.began);
  if (!gap || *gap < 0) return std::nullopt;
  return gap;
}

} // namespace olvu
