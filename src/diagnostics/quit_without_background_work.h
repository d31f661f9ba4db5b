#pragma once

#include <functional>

namespace olvu {

// At a quit, work still running on background threads once the app's own objects are gone
// (an image encoding, a text recognition) is not waited for: after a moment, with the settings
// and the diagnostics written, the process ends under it as a kill would, and the item is
// processed again at the next start. Returns when nothing runs any more, or outside a quit.
void endProcessLeavingBackgroundWork(int exitCode);

// Kept among the app's parts between the services background work reads (the pasteboard, the
// workspace, the store) and the objects that start such work (the clipboard monitor, the
// features), so it is torn down after the latter and before the former. At a quit, work those
// objects left running would otherwise use the services as they are destroyed under it: when
// some still runs after what is left of the quit's wait, the store is closed (`closeStore`,
// its queued writes land first) and the process ends there, as above.
class BackgroundWorkQuitBarrier {
public:
  explicit BackgroundWorkQuitBarrier(std::function<void()> closeStore)
      : closeStore_(std::move(closeStore)) {}
  ~BackgroundWorkQuitBarrier();
  BackgroundWorkQuitBarrier(const BackgroundWorkQuitBarrier&) = delete;
  BackgroundWorkQuitBarrier& operator=(const BackgroundWorkQuitBarrier&) = delete;

  // The status the process ends with there.
  void setExitCode(int exitCode) { exitCode_ = exitCode; }

private:
  std::function<void()> closeStore_;
  int exitCode_ = 0;
};

} // namespace olvu
