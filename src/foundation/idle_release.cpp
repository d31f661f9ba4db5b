#include "foundation/idle_release.h"

namespace olvu {

IdleRelease::IdleRelease(Clock& clock, std::chrono::milliseconds delay,
                         std::function<void()> release, QObject* parent)
    : QObject(parent), clock_(clock), delay_(delay), release_(std::move(release)) {}

void IdleRelease::setInUse(bool inUse) {
  if (inUse == inUse_) return;
  inUse_ = inUse;
  if (inUse) {
    used_ = true;
    pending_.cancel();
    return;
  }
  // Nothing was used since the last release: nothing came back to let go.
  if (!used_) return;
  pending_ = DelayedCall::schedule(clock_, this, delay_, [this] {
    used_ = false;
    release_();
  });
}

} // namespace olvu
