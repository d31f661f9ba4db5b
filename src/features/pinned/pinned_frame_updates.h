#pragma once

#include "foundation/clock.h"

#include <QRectF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// The frame changes of one resize drag, coalesced: however many pointer moves come, at most
// one frame is applied per interval, and the release applies the last one at once. A target
// equal to the window's current frame queues nothing. GUI thread.
class PinnedFrameUpdates final {
public:
  using Apply = std::function<void(const QRectF& frame)>;
  using Current = std::function<QRectF()>;

  PinnedFrameUpdates(Clock& clock, std::chrono::milliseconds interval, Current current,
                     Apply apply);
  ~PinnedFrameUpdates();

  // A new target frame (already integral).
  void propose(const QRectF& frame);
  // Applies the waiting frame now (the release).
  void flush();
  bool hasPending() const { return pending_.has_value(); }

private:
  Current current_;
  Apply apply_;
  std::chrono::milliseconds interval_;
  std::optional<QRectF> pending_;
  std::unique_ptr<Timer> timer_;
};

} // namespace olvu
