#pragma once

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace olvu {

// Lets jobs on worker threads use objects they do not own for as long as the owner allows.
// A job runs its use through `enter`; the owner calls `close` before those objects go: it waits
// for the uses under way and turns away every later one, so a job still queued on a pool when
// its owner goes never reaches what was destroyed. Uses run side by side. Shared between the
// owner and its jobs (`std::make_shared`); any thread. A use must not wait for the closing
// thread.
class UseGate {
public:
  // Runs `use()` unless the gate was closed; true when it ran.
  template <typename Use> bool enter(Use&& use) {
    std::shared_lock lock(mutex_);
    if (closed_) return false;
    std::forward<Use>(use)();
    return true;
  }

  // From here on `enter` runs nothing; returns once the uses under way have ended.
  void close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
  }

private:
  std::shared_mutex mutex_;
  bool closed_ = false;
};

} // namespace olvu
