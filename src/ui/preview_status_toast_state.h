#pragma once

#include "foundation/published.h"

#include <QString>

#include <chrono>
#include <memory>

namespace olvu {

class Clock;
class Timer;

// The transient status message of a panel or preview window: shown by show(), hidden by
// itself after the given time or at once by reset(). Only the latest show has a live timer.
class PreviewStatusToastState {
public:
  explicit PreviewStatusToastState(Clock& clock);
  ~PreviewStatusToastState();

  Published<QString> message{QString()};
  Published<bool> isError{false};
  Published<bool> isVisible{false};
  // Whether the latest hide is to be animated (a reset without animation jumps).
  bool animatesHide() const { return animatesHide_; }

  void show(const QString& text, bool error, std::chrono::milliseconds duration);
  void reset(bool animated);

private:
  std::unique_ptr<Timer> dismiss_;
  bool animatesHide_ = true;
};

} // namespace olvu
